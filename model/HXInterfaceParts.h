// Internals shared by the description builder's files.
#pragma once

#include "model/HXInterface.h"

struct HXBuildReport;

// retrive_element with the title problems written to the report (if any).
bool hx_retrive_element(TiXmlNode* node, HXOBJ* record, HXBuildReport* report);

// Frees the bindings and the parameter block of one element (not the record).
void hx_free_element_data(HXELEMENTDATA& data);
HXELEMENTTYPE hx_tag_type(const char* tag);  // 0 for an unknown tag
// Decimal like atoi (null and no digits give 0), clamped to the int range.
int hx_decimal(const char* text);

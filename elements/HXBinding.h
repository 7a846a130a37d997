// Which binding of its record an element uses. An entry is usable only when it
// exists and its description named a parameter: a binding without one is
// treated as no binding at all, so the element works locally and sends nothing.
#pragma once

#include "model/HXData.h"
#include "model/HXInterface.h"

inline HXData* hx_record_binding(const HXELEMENTDATA* element, int index) {
  if (!element || !element->data || index < 0 || index >= element->data_count) return nullptr;
  HXData* d = element->data[index];
  return d && d->HasSid() ? d : nullptr;
}

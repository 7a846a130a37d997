// Hand-over of an interface description: from the server's data block (or the
// local demo) to the tree, the settings button and the main menu.
#pragma once

#include "net/obrBrekClient.h"

void OnInterfaceData(obrin::obrBrekClient*, obrin::EData kind, const unsigned char* data, unsigned long size);
// Builds the tree from a NUL-terminated UTF-8 document and opens the menu, or
// tells the user the description could not be used.
void build_ui_interface(const char* xml);

// After a login or a reload the interface description is awaited for at most
// this long (the protocol's answer limit); then the session is treated as one
// that sent unusable interface data.
constexpr int kInterfaceWaitMs = 25000;
// For tests: shortens that limit (ms).
void hx_set_interface_wait(int ms);

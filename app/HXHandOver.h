// Hand-over of an interface description: the server's data block, from the
// receive thread to the session runner, which builds it when it was asked for.
#pragma once

#include "net/obrBrekClient.h"

void OnInterfaceData(obrin::obrBrekClient*, obrin::EData kind, const unsigned char* data, unsigned long size);

// After a login or a reload the interface description is awaited for at most
// this long (the protocol's answer limit); then the session is treated as one
// that sent unusable interface data.
constexpr int kInterfaceWaitMs = 25000;
// For tests: shortens that limit (ms).
void hx_set_interface_wait(int ms);

// AccessInterfaces — the D-Bus description of the AT-SPI interfaces served,
// and the roles' names.
#pragma once

#include <cstdint>

#include "access/AccessTree.h"

namespace a11y {

extern const char* const kInterfacesXml;
const char* RoleName(uint32_t role);

}  // namespace a11y

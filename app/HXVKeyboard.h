// The on-screen keyboard is a plain widget of the element layer now; this name
// stays for the shell files that still include it from here.
#pragma once

#include "elements/HXVKeyboard.h"

// A window must not reach up into the shell.
#include "app/HXShell.h"

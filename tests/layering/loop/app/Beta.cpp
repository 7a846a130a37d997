#include "app/Beta.h"
#include "app/Gamma.h"

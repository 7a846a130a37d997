#include "app/Alpha.h"
#include "app/Beta.h"

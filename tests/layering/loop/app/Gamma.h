#pragma once
#include "app/Alpha.h"

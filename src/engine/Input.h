#pragma once
// The input system lives in InputSystem.h; this name is kept for code that looks for "Input".
#include "engine/InputSystem.h"

#pragma once
// The connection label record; it lives in Extensions so the canvas's contract can use it.
#include "Extensions/Label.h"

#pragma once
// The board's shared vocabulary, which the canvas's contract in Protocols/ defines.
#include "Protocols/TDRTGVConstants.h"

#pragma once
// The debug descriptions live in Platform, whose stored settings describe themselves with them.
#include "Platform/DebugDescription.h"

#pragma once
// The font utilities live in Platform, whose text conversion needs them.
#include "Platform/FontUtilities.h"

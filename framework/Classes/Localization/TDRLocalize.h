#pragma once
// The lookup of user-visible text lives in Platform, so every layer can use it.
#include "Platform/TDRLocalize.h"

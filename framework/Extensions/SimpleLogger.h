#pragma once
// The console log lives in Platform, which logs too.
#include "Platform/SimpleLogger.h"

#pragma once
// The find panel's matching strategies, defined below the panel for the matching code.
#include "Extensions/MatchingStrategy.h"

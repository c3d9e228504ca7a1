#pragma once
// Internal to the document controller (DocumentControllerSession.cpp, DocumentControllerReading.cpp):
// what a launch waits for while its boards are read in the background.
#include "DocumentArchitecture/DocumentController.h"
#include "DocumentArchitecture/LaunchRefusals.h"

namespace tdr {

struct DocumentController::Launch {
    // The boards it could not open, named in one alert at its end.
    LaunchRefusals refusals;
    // Boards still being read, and whether every board of the launch has been begun.
    int reading = 0;
    bool begun = false;
    bool finished = false;
};

} // namespace tdr

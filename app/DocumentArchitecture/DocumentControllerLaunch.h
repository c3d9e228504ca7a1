#pragma once
// Internal to the document controller (DocumentControllerSession.cpp, DocumentControllerReading.cpp):
// what a launch waits for while its boards are read in the background.
#include "DocumentArchitecture/DocumentController.h"
#include "DocumentArchitecture/LaunchRefusals.h"

#include <algorithm>
#include <vector>

namespace tdr {

struct DocumentController::Launch {
    // Null once the controller has gone: a launch finishing late has nobody to finish for.
    DocumentController* controller = nullptr;
    // The boards it could not open, named in one alert at its end.
    LaunchRefusals refusals;
    // Boards still being read, and whether every board of the launch has been begun.
    int reading = 0;
    bool begun = false;
    bool finished = false;
    // The documents still being read: one closed meanwhile ends its reading for the launch too.
    std::vector<const Document*> beingRead;
    // Some board of it was read, or closed by the user while read: not every one was refused.
    bool opened = false;

    // The document's reading ended (read, refused, or closed): nothing more is waited for it.
    void stopWaitingFor(const Document* document)
    {
        beingRead.erase(std::remove(beingRead.begin(), beingRead.end(), document), beingRead.end());
    }
};

} // namespace tdr

#pragma once
// The application's start-up work that comes before any window: the factory preferences.
namespace tdr {

struct ORLAppDelegate {
    ORLAppDelegate() = delete;

    // Registers the factory preferences (TDRPref::initializeDefaultPreferences). Run once, before
    // any document or window is made.
    static void initialize();
};

} // namespace tdr

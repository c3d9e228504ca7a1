#pragma once
// What a launch could not open (the files named, the last session's boards, the changes kept in
// the "Autosave" folder), told once every board that opens is open, in one alert that names each
// file and why: a launch that refuses five files shows one alert, not five.
#include "DocumentArchitecture/Error.h"

#include <QString>
#include <vector>

namespace tdr {

class LaunchRefusals {
public:
    // A board file that could not be opened, with the error its opening gave.
    void addBoardFile(const QString& path, const Error& error);
    // Changes kept in the "Autosave" folder that could not be opened, and why (sentences, or the
    // error their reading gave): the file stays where it is.
    void addKeptChanges(const QString& path, const QString& reason);
    void addKeptChanges(const QString& path, const Error& error);

    bool isEmpty() const { return m_refusals.empty(); }
    // The one alert. A single board file keeps its own error; otherwise the alert says how many
    // files could not be opened, and its reason has a paragraph per file, in the order they were
    // met: its name, its folder, and why, ending with a period.
    Error error() const;

private:
    struct Refusal {
        QString path;
        bool keptChanges = false;
        QString reason;
        Error error;
    };
    std::vector<Refusal> m_refusals;
};

} // namespace tdr

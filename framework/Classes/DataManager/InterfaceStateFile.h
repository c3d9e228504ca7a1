#pragma once
// The per-document state file: one document's window and interface state, kept per user beside
// the program's other files rather than in the document, so every copy of a document file shares
// it and it follows the document when the file moves.
//
// Where: "<document UUID>.state" in the folder "States" of the program's per-user folder
// (PerUserFolders.h). The name comes from the data store's QUuid, whose text is 36 hexadecimal
// digits and hyphens, so no document can make it name a file anywhere else.
//
// What: root "TandrelUISettings" without attributes; its children, in the order written, are
// "WindowFrame" (only when the canvas is in a window; attribute "FullScreen" "Yes" in full-screen
// mode, "Maximized" "Yes" when maximised, with "Screen", the name of its screen, when known), "Inspector" (always: attribute "Show" and the three collapse children, every value
// "Yes" or "No"), "ScrollPoint" (only when written on the main thread), "ScaleFactor" (always),
// "Selection" (drawing-order positions; only with a selection), then "MoveMode", "Guides",
// "SpellCheckEnabled", "GrammarCheckEnabled", "CorrectionEnabled", "SmartCopyPaste",
// "SmartQuotes", "SmartDashes", "SmartInsertAndDelete", "Substitutions" and "HideFooter", each
// "Yes" and only when its switch is on. "SmartCopyPaste" carries the insert-and-delete switch and
// is never read back. Numbers and points are rounded to tenths. InterfaceUISettings::update reads
// the root back.
//
// The frame, full-screen state, scroll point, zoom, selection and movement mode are taken from
// the live canvas and window (LiveInterfaceState); everything else from InterfaceUISettings,
// whose own copies of those six are restore values only.
//
// Private: the folder is the user's alone (0700) and so is every file written there (0600). A folder
// an earlier version left open to other users, with its files, is closed to them
// (PerUserFolders::closeFolderAndFilesToOthers) the first time a run reads or writes a state file
// there; once a run, since the folder keeps the state of every board ever opened.
//
// Failures are logged (error level) and never stop a document from opening or saving.
#include "Classes/DataManager/PerUserFolders.h"
#include "Platform/IndexSet.h"

#include <QPointF>
#include <QString>
#include <QUuid>
#include <optional>

namespace tdr {

class InterfaceUISettings;
class XMLDocument;
class XMLElement;

// What the state file takes from the canvas and its window at the moment it is written.
struct LiveInterfaceState {
    // The window's saved-frame text (SavedWindowFrame.h); none while the canvas is in no window.
    std::optional<QString> windowFrame;
    bool isFullScreen = false;
    // Maximised (windowFrame is then the frame from before), on the screen of that name when one
    // is known.
    bool isMaximized = false;
    std::optional<QString> screenName;
    // The origin of the canvas's visible rectangle; none when it cannot be read (off the main
    // thread), which leaves "ScrollPoint" out.
    std::optional<QPointF> scrollPoint;
    double scaleFactor = 1.0;
    IndexSet selection; // drawing-order positions of the selected notes
    bool moveMode = false;
};

namespace InterfaceStateFile {

inline constexpr char fileExtension[] = ".state";

// "<UUID>.state", the UUID's upper-case 36-character text.
QString fileName(const QUuid& documentID);

// The state file of the document: its path in "States" and whether anything is there now.
// Nothing is created.
PerUserFileInfo fileInfo(const QUuid& documentID);

// The root element of the document's state file. None, silently, without a file; none with an
// error line for a file that cannot be read or is not XML ("Could not load UI state file"), that
// has no root ("No root element in UI state file") or whose root is not exactly
// "TandrelUISettings" ("No known root element").
std::optional<XMLElement> readRoot(const QUuid& documentID);

// The state file's document for the settings and the live values.
XMLDocument document(const InterfaceUISettings& settings, const LiveInterfaceState& live);

// Writes the state file of the document, replacing any earlier one whole and atomically
// (writeDocumentFile: a link to a regular file is written through, anything else at the end of
// it is left alone and the write refused). The file is the user's alone (0600), in a "States"
// folder that is too (0700): the folder is made when missing, with any folder above it, and
// closed to other users when found open; a failure to make it is logged ("Could not create state
// folder directory: " and the reason) and the write is tried all the same. Without a location:
// "Could not obtain state folder url", nothing written. A failed write logs "Could not save UI
// state (state file exists). Error: " and the reason (the folder's, when it could not be made),
// and leaves an earlier file as it was. True when the file was written.
bool write(const QUuid& documentID, const InterfaceUISettings& settings, const LiveInterfaceState& live);

// While one lives (made on the main thread), write on the main thread still replaces each file
// whole in one step, with the same refusals and permissions, but does not wait for the disk file
// by file (writeDocumentFileWithoutSync): its end waits once (syncfs) for every file written since.
// For writing the state of many windows at once (the end of the program); a power cut before that
// one sync can lose a state file (the window then opens where a new one would), never a board.
class DeferredSync {
public:
    DeferredSync();
    ~DeferredSync();
    DeferredSync(const DeferredSync&) = delete;
    DeferredSync& operator=(const DeferredSync&) = delete;
};

} // namespace InterfaceStateFile

} // namespace tdr

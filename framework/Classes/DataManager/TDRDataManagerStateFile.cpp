// The document's state file: its window and interface state, kept per user.
#include "Classes/DataManager/TDRDataManager.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/InterfaceStateFile.h"
#include "Extensions/XMLElement.h"
#include "Platform/IndexSet.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"

#include <QCoreApplication>
#include <QThread>

namespace tdr {

namespace {

bool isMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// The canvas's values at this moment. A save may run off the main thread, where the visible part
// of the canvas cannot be read: the scroll point is then left out.
LiveInterfaceState liveState(const TDRThoughtGroupViewInterface& canvas)
{
    LiveInterfaceState live;
    live.windowFrame = canvas.windowSavedFrame();
    live.isFullScreen = live.windowFrame && canvas.windowIsFullScreen();
    live.isMaximized = live.windowFrame && canvas.windowIsMaximized();
    if (live.isMaximized)
        live.screenName = canvas.windowScreenName();
    if (isMainThread())
        live.scrollPoint = canvas.visibleRect().topLeft();
    live.scaleFactor = canvas.scaleFactor();
    live.selection = canvas.selectedNoteIndexes();
    live.moveMode = canvas.arrowKeysMoveNotes();
    return live;
}

} // namespace

std::optional<XMLElement> TDRDataManager::uiStateRep() const
{
    return InterfaceStateFile::readRoot(m_dataStore->id());
}

void TDRDataManager::saveInterfaceUISettings()
{
    if (m_interfaceUISettingsSaver) {
        m_interfaceUISettingsSaver(*this);
        return;
    }
    InterfaceStateFile::write(m_dataStore->id(), *m_interfaceUISettings, liveState(thoughtGroupView()));
}

std::optional<QUrl> TDRDataManager::applicationSupportDirectoryURL()
{
    return PerUserFolders::fileURL(PerUserFolders::applicationSupportDirectory());
}

std::optional<QUrl> TDRDataManager::statesDirectory()
{
    return PerUserFolders::fileURL(PerUserFolders::statesDirectory());
}

} // namespace tdr

// Construction of a data store and the note styles every new store starts with.
#include "Classes/DataManager/DataStore/DataStore.h"

#include "Classes/DataManager/DataStore/LabelIndex.h"
#include "Platform/PrintInfo.h"

namespace tdr {

namespace {

DataStore::NoteStylesProvider& noteStylesProvider()
{
    static DataStore::NoteStylesProvider provider;
    return provider;
}

// A new board's page: the process-wide page setup with the page margin on every side, so its page
// guides, its print dialog, its printed page and its saved settings agree from the start. A new
// PrintInfo keeps the platform's 72 and 90 for everything else that makes one.
std::shared_ptr<PrintInfo> newBoardPrintInfo()
{
    auto info = std::make_shared<PrintInfo>(PrintInfo::shared());
    const double margin = DataStore::margins();
    info->setLeftMargin(margin);
    info->setRightMargin(margin);
    info->setTopMargin(margin);
    info->setBottomMargin(margin);
    return info;
}

} // namespace

void DataStore::setDefaultNoteStylesProvider(NoteStylesProvider provider)
{
    noteStylesProvider() = std::move(provider);
}

std::vector<NoteStyle> DataStore::defaultNoteStyles()
{
    const NoteStylesProvider& provider = noteStylesProvider();
    return provider ? provider() : NoteStyle::builtInDefaultStyles();
}

// The fields take their first values in declaration order; a new store has no subscribers, so
// nothing is announced.
DataStore::DataStore()
    : m_id(QUuid::createUuid()),
      m_printInfo(newBoardPrintInfo()),
      m_noteStyles(defaultNoteStyles())
{
}

DataStore::DataStore(std::weak_ptr<TDRThoughtGroupViewProvider> datamanager) : DataStore()
{
    m_dataManager = std::move(datamanager);
}

DataStore::DataStore(NotesOnly) {}

DataStore::~DataStore() = default;

} // namespace tdr

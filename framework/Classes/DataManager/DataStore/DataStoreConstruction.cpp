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
      m_printInfo(std::make_shared<PrintInfo>(PrintInfo::shared())),
      m_noteStyles(defaultNoteStyles())
{
}

DataStore::DataStore(std::weak_ptr<TDRThoughtGroupViewProvider> datamanager) : DataStore()
{
    m_dataManager = std::move(datamanager);
}

DataStore::~DataStore() = default;

} // namespace tdr

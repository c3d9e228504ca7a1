// Opens any bytes as a board document, the way the application opens a file: a new data manager
// reads them into its data store and its settings. Whatever the bytes, reading must neither crash,
// hang nor allocate without bound. Built and run by scripts/fuzz.sh.
#include "Classes/DataManager/TDRDataManager.h"

#include "FuzzerStart.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::startApplication("DocumentReaderFuzzer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::shared_ptr<tdr::TDRDataManager> manager = tdr::TDRDataManager::create();
    manager->update(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}

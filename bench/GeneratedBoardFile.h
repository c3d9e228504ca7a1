#pragma once
// The file of a generated board (BoardGenerator.h) of a size, written once per size and process,
// for the benchmarks that open a board as the program opens one. With TANDREL_OPEN_BENCH_FOLDER
// set, the files are written to that folder and kept, so the program itself can be profiled
// opening the very same boards.
#include "BoardGenerator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"
#include "Classes/DataManager/TDRDataManager.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>

namespace tdrbench {

inline const QString& generatedBoardFile(int noteCount)
{
    static QTemporaryDir temporary;
    static const QString folder = qEnvironmentVariableIsEmpty("TANDREL_OPEN_BENCH_FOLDER")
        ? temporary.path()
        : qEnvironmentVariable("TANDREL_OPEN_BENCH_FOLDER");
    static std::map<int, QString> files;
    QString& path = files[noteCount];
    if (path.isEmpty()) {
        BoardGeneratorOptions options;
        options.noteCount = noteCount;
        const GeneratedBoard board = generateBoard(options);
        const std::shared_ptr<tdr::TDRDataManager> manager = tdr::TDRDataManager::create();
        path = folder + QStringLiteral("/board-%1.tand").arg(noteCount);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(*tdr::DataStore::asXml(*board.store->snapshot(*manager))) < 0)
            std::fprintf(stderr, "The generated board could not be written to %s\n", qPrintable(path));
    }
    return path;
}

} // namespace tdrbench

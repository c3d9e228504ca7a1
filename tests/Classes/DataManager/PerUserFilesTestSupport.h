#pragma once
// Helpers for tests of the program's per-user files. The test main points XDG_DATA_HOME at a
// temporary folder, so none of this touches the user's own files.
#include "Classes/DataManager/PerUserFolders.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

namespace tdrtest {

// Removes the program's per-user folder before and after a test, so no file of one test reaches
// another.
class CleanPerUserFolder {
public:
    CleanPerUserFolder() { remove(); }
    ~CleanPerUserFolder() { remove(); }

private:
    static void remove()
    {
        if (const std::optional<QString> folder = tdr::PerUserFolders::processFolder())
            QDir(*folder).removeRecursively();
    }
};

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tdrtest

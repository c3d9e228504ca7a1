#pragma once
// Files for the tests of drops and pastes of files: a temporary folder to write them in, and
// the data a drag or the clipboard carries for them.
#include <QFile>
#include <QMimeData>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace tdrtest {

struct FileFolder {
    QString write(const QString& name, const QByteArray& contents)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return file.fileName();
    }
    // A symbolic link `name` to the target.
    QString link(const QString& name, const QString& target)
    {
        EXPECT_TRUE(QFile::link(target, dir.filePath(name)));
        return dir.filePath(name);
    }

    QTemporaryDir dir;
};

// The files as local URLs, in order.
inline std::unique_ptr<QMimeData> mimeDataOfFiles(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

} // namespace tdrtest

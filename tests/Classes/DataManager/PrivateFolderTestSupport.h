#pragma once
// A folder of the user's private files (the windows' states, the kept boards) as an earlier
// version or another program left it, for the tests that the program closes it to other users.
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace tdrtest {

// The folder open to others (0755), and in it: the regular files named (made when missing) open
// to others (0644), a read-only file of the user's open to others (0444), and what the program
// must leave as it is: a link to a file elsewhere (the file 0644), a FIFO (0644), a folder (0755)
// and, where the tests run as the superuser, a file of another user (0644).
class PrivateFolderFoundOpen {
public:
    PrivateFolderFoundOpen(const QString& folder, const QStringList& regularFiles)
        : m_folder(folder), m_regularFiles(regularFiles)
    {
        EXPECT_TRUE(QDir().mkpath(folder));
        for (const QString& name : regularFiles)
            if (!QFileInfo::exists(path(name)))
                makeFile(name);
        makeFile(QStringLiteral("read-only"));
        makeFile(QStringLiteral("theirs"));
        QFile end(linkEnd());
        EXPECT_TRUE(end.open(QIODevice::WriteOnly));
        EXPECT_TRUE(QFile::link(linkEnd(), path(QStringLiteral("link"))));
        EXPECT_EQ(::mkfifo(encoded(QStringLiteral("fifo")).constData(), 0600), 0);
        EXPECT_TRUE(QDir().mkpath(path(QStringLiteral("folder"))));
        m_othersFile = ::geteuid() == 0 && ::chown(encoded(QStringLiteral("theirs")).constData(), 12345, 12345) == 0;

        for (const QString& name : regularFiles + QStringList{"theirs", "fifo"})
            setMode(path(name), 0644);
        setMode(linkEnd(), 0644);
        setMode(path(QStringLiteral("read-only")), 0444);
        setMode(path(QStringLiteral("folder")), 0755);
        setMode(folder, 0755);
    }
    PrivateFolderFoundOpen(const PrivateFolderFoundOpen&) = delete;
    PrivateFolderFoundOpen& operator=(const PrivateFolderFoundOpen&) = delete;

    // What is not as it should be once the folder is closed: the folder 0700, the files named
    // 0600, the read-only one 0400, the rest as found. Empty when all is right.
    QStringList whatIsWrong() const
    {
        QStringList wrong;
        const auto expect = [&wrong](const QString& what, const QString& at, mode_t wanted) {
            const mode_t found = modeOf(at);
            if (found != wanted)
                wrong << QStringLiteral("%1 is %2, not %3").arg(what, QString::number(found, 8), QString::number(wanted, 8));
        };
        expect(QStringLiteral("the folder"), m_folder, 0700);
        for (const QString& name : m_regularFiles)
            expect(name, path(name), 0600);
        expect(QStringLiteral("the read-only file"), path(QStringLiteral("read-only")), 0400);
        expect(QStringLiteral("the FIFO"), path(QStringLiteral("fifo")), 0644);
        expect(QStringLiteral("the folder inside"), path(QStringLiteral("folder")), 0755);
        expect(QStringLiteral("the link's end"), linkEnd(), 0644);
        if (!QFileInfo(path(QStringLiteral("link"))).isSymLink())
            wrong << QStringLiteral("the link is no link");
        if (m_othersFile)
            expect(QStringLiteral("another user's file"), path(QStringLiteral("theirs")), 0644);
        return wrong;
    }

private:
    QString path(const QString& name) const { return QDir(m_folder).filePath(name); }
    QByteArray encoded(const QString& name) const { return QFile::encodeName(path(name)); }
    QString linkEnd() const { return m_elsewhere.filePath(QStringLiteral("end")); }
    void makeFile(const QString& name) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    static void setMode(const QString& at, mode_t mode) { EXPECT_EQ(::chmod(QFile::encodeName(at).constData(), mode), 0); }
    // Of what stands at the path: a link is not followed.
    static mode_t modeOf(const QString& at)
    {
        struct stat status {};
        return ::lstat(QFile::encodeName(at).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
    }

    QString m_folder;
    QStringList m_regularFiles;
    QTemporaryDir m_elsewhere;
    bool m_othersFile = false;
};

} // namespace tdrtest

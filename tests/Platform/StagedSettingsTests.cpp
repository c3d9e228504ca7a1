// The settings files as the program reads and writes them: QSettings works on a staged copy, and
// the user's file is read and written only by the checked reader and writer.
#include "Platform/SettingsStagingFolder.h"
#include "Platform/StagedSettings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace tdr;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ino_t inodeOf(const QString& path)
{
    struct stat status { };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Values of every kind the program keeps, with keys and texts that need Qt's escaping.
void storeSamples(QSettings& settings)
{
    settings.setValue(QStringLiteral("ORLFadedOpacity"), 0.8);
    settings.setValue(QStringLiteral("RecentDocuments"),
        QStringList{QStringLiteral("/a b/c.tand"), QStringLiteral("/ünï/x,y;z.tand")});
    settings.setValue(QStringLiteral("group/key with = and ;"), QByteArray("\x00\xff\n", 3));
    settings.setValue(QStringLiteral("@odd"), QStringLiteral("@Text(1) \"quoted\""));
}

// Read through the bytes: Qt would take what it read of the path before for a file of the same
// size and time.
SettingsValues valuesIn(const QString& path)
{
    QString reason;
    return settingsValues(bytesOf(path), reason).value_or(SettingsValues());
}

// Staged copies get no more room than given while it lives.
struct ScopedStagingRoom {
    explicit ScopedStagingRoom(qint64 bytes) { setStagingRoomForTesting(bytes); }
    ~ScopedStagingRoom() { setStagingRoomForTesting(std::nullopt); }
    ScopedStagingRoom(const ScopedStagingRoom&) = delete;
    ScopedStagingRoom& operator=(const ScopedStagingRoom&) = delete;
};

} // namespace

// A file Qt wrote reads the same through the staged copy, and a change written back gives the bytes
// Qt itself writes for it: the file form is unchanged. Nothing changed writes nothing.
TEST(StagedSettings, KeepsTheFileFormQtWrites)
{
    QTemporaryDir folder;
    const QString real = folder.filePath(QStringLiteral("Tandrel.conf"));
    const QString direct = folder.filePath(QStringLiteral("direct.conf"));
    {
        QSettings written(direct, QSettings::IniFormat);
        storeSamples(written);
    }
    ASSERT_TRUE(QFile::copy(direct, real));
    const ino_t before = inodeOf(real);

    StagedSettings staged(real, WrittenFileAccess::asBefore);
    QSettings reference(direct, QSettings::IniFormat);
    ASSERT_EQ(staged.settings().allKeys(), reference.allKeys());
    for (const QString& key : reference.allKeys())
        EXPECT_EQ(staged.settings().value(key), reference.value(key)) << key.toStdString();
    ASSERT_TRUE(staged.writeBack());
    EXPECT_EQ(inodeOf(real), before);

    staged.settings().setValue(QStringLiteral("ORLFadedOpacity"), 0.25);
    staged.settings().remove(QStringLiteral("@odd"));
    reference.setValue(QStringLiteral("ORLFadedOpacity"), 0.25);
    reference.remove(QStringLiteral("@odd"));
    reference.sync();
    ASSERT_TRUE(staged.writeBack());
    EXPECT_NE(inodeOf(real), before);
    EXPECT_EQ(bytesOf(real), bytesOf(direct));
}

// What stands at the path and is no regular file (or is past the size bound) reads as a missing
// file, at once, with a line in the log; a change is not written there, and it stays as it was: a
// FIFO is never waited on, a device never replaced, a file that could not be read never replaced by
// what was made without it.
TEST(StagedSettings, WhatIsNoRegularFileIsPassedOverAndLeftAsItIs)
{
    struct Case {
        const char* name;
        // Makes the thing at the path; a reason to skip the case, or none.
        std::function<std::optional<QString>(const QString& path, const QString& aside)> make;
    };
    const std::vector<Case> cases = {
        {"a FIFO",
            [](const QString& path, const QString&) -> std::optional<QString> {
                return tdrtest::makeFIFO(path) ? std::nullopt : std::optional<QString>(QStringLiteral("no FIFO"));
            }},
        {"a link to a FIFO",
            [](const QString& path, const QString& aside) -> std::optional<QString> {
                if (!tdrtest::makeFIFO(aside) || !QFile::link(aside, path))
                    return QStringLiteral("no FIFO");
                return std::nullopt;
            }},
        {"a folder",
            [](const QString& path, const QString&) -> std::optional<QString> {
                return QDir().mkpath(path) ? std::nullopt : std::optional<QString>(QStringLiteral("no folder"));
            }},
        {"a device", [](const QString& path, const QString&) { return tdrtest::makeNullDevice(path); }},
        {"a link to a device",
            [](const QString& path, const QString& aside) -> std::optional<QString> {
                if (std::optional<QString> why = tdrtest::makeNullDevice(aside))
                    return why;
                return QFile::link(aside, path) ? std::nullopt : std::optional<QString>(QStringLiteral("no link"));
            }},
        {"a file past the bound",
            [](const QString& path, const QString&) -> std::optional<QString> {
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || !file.write("a=1\n")
                    || !file.resize(maximumSettingsFileBytes + 1))
                    return QStringLiteral("no large file");
                return std::nullopt;
            }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Documents.conf"));
        const QString aside = folder.filePath(QStringLiteral("aside"));
        if (const std::optional<QString> why = each.make(path, aside)) {
            std::cout << "Skipped " << each.name << ": " << why->toStdString() << std::endl;
            continue;
        }
        const tdrtest::FileNode node = tdrtest::nodeAt(path);
        const tdrtest::FileNode end = tdrtest::nodeAt(aside);
        const qint64 size = QFileInfo(path).size();

        std::optional<StagedSettings> staged;
        const QStringList lines = tdrtest::captureLogLines([&] { staged.emplace(path, WrittenFileAccess::ownerOnly); });
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("is passed over"))) << lines[0].toStdString();
        EXPECT_TRUE(staged->wasPassedOver());
        EXPECT_TRUE(staged->settings().allKeys().isEmpty());

        staged->settings().setValue(QStringLiteral("RecentDocuments"), QStringList{QStringLiteral("/a.tand")});
        QString reason;
        tdrtest::captureLogLines([&] { EXPECT_FALSE(staged->writeBack(&reason)); });
        EXPECT_FALSE(reason.isEmpty());
        // Still usable in this process.
        EXPECT_EQ(staged->settings().value(QStringLiteral("RecentDocuments")).toStringList(),
            QStringList{QStringLiteral("/a.tand")});
        EXPECT_EQ(tdrtest::nodeAt(path), node);
        EXPECT_EQ(tdrtest::nodeAt(aside), end);
        EXPECT_EQ(QFileInfo(path).size(), size);
    }
}

// Only reading makes no file; the first write of an owner-only file makes its folder the user's
// alone (0700) and the file too (0600); a file of the usual kind found keeps its permissions.
TEST(StagedSettings, WritesOnlyChangesWithTheAccessAsked)
{
    QTemporaryDir home;
    const QString documents = home.filePath(QStringLiteral("config/Tandrel/Documents.conf"));
    {
        StagedSettings staged(documents, WrittenFileAccess::ownerOnly);
        EXPECT_FALSE(staged.settings().contains(QStringLiteral("RecentDocuments")));
        EXPECT_TRUE(staged.writeBack());
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(documents).absolutePath()));
        staged.settings().setValue(QStringLiteral("RecentDocuments"), QStringList{QStringLiteral("/a.tand")});
        ASSERT_TRUE(staged.writeBack());
    }
    EXPECT_EQ(tdrtest::permissionsOf(QFileInfo(documents).absolutePath()), 0700u);
    EXPECT_EQ(tdrtest::permissionsOf(documents), 0600u);
    EXPECT_EQ(QSettings(documents, QSettings::IniFormat).value(QStringLiteral("RecentDocuments")).toStringList(),
        QStringList{QStringLiteral("/a.tand")});

    const QString preferences = home.filePath(QStringLiteral("config/Tandrel.conf"));
    QSettings(preferences, QSettings::IniFormat).setValue(QStringLiteral("ORLFadedOpacity"), 0.8);
    ASSERT_EQ(::chmod(QFile::encodeName(preferences).constData(), 0640), 0);
    StagedSettings staged(preferences, WrittenFileAccess::asBefore);
    staged.settings().setValue(QStringLiteral("ORLFadedOpacity"), 0.5);
    ASSERT_TRUE(staged.writeBack());
    EXPECT_EQ(tdrtest::permissionsOf(preferences), 0640u);
    EXPECT_EQ(QSettings(preferences, QSettings::IniFormat).value(QStringLiteral("ORLFadedOpacity")).toDouble(), 0.5);
}

// What another process wrote is taken in by a refresh, and a change made after it keeps it; the
// copies are the process's own (0600 in a 0700 folder) and go with their settings.
TEST(StagedSettings, RefreshTakesInWhatAnotherWriterWrote)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("Tandrel.conf"));
    StagedSettings mine(path, WrittenFileAccess::asBefore);
    mine.settings().setValue(QStringLiteral("mine"), 1);
    ASSERT_TRUE(mine.writeBack());
    {
        StagedSettings other(path, WrittenFileAccess::asBefore);
        EXPECT_EQ(other.settings().value(QStringLiteral("mine")).toInt(), 1);
        other.settings().setValue(QStringLiteral("other"), 2);
        ASSERT_TRUE(other.writeBack());
    }
    EXPECT_FALSE(mine.settings().contains(QStringLiteral("other")));
    mine.refresh();
    EXPECT_EQ(mine.settings().value(QStringLiteral("other")).toInt(), 2);
    mine.settings().setValue(QStringLiteral("mine"), 3);
    ASSERT_TRUE(mine.writeBack());
    QSettings onDisk(path, QSettings::IniFormat);
    EXPECT_EQ(onDisk.value(QStringLiteral("mine")).toInt(), 3);
    EXPECT_EQ(onDisk.value(QStringLiteral("other")).toInt(), 2);

    const QString staging = settingsStagingFolder();
    ASSERT_FALSE(staging.isEmpty());
    EXPECT_EQ(tdrtest::permissionsOf(staging), 0700u);
    const QStringList copies = QDir(staging).entryList({QStringLiteral("Tandrel-*.conf")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << copies.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(tdrtest::permissionsOf(QDir(staging).filePath(copies.front())), 0600u);
}

// A copy that cannot be staged whole (a full staging folder: none of it, or part of it written)
// leaves the user's file as it is, whatever is changed and written back; the values are held in
// memory instead: reads give the file's, a change is seen, and by a later use too (the recent
// list is read afresh at each), for the rest of the run. The log says why once, and no partial
// copy is left.
TEST(StagedSettings, AFileWhoseCopyCannotBeStagedIsHeldInMemoryAndLeftAsItIs)
{
    for (const double share : {0.0, 0.5}) {
        SCOPED_TRACE(share);
        QTemporaryDir home;
        const QString real = home.filePath(QStringLiteral("Tandrel.conf"));
        {
            QSettings written(real, QSettings::IniFormat);
            storeSamples(written);
            for (int index = 0; index < 40; ++index)
                written.setValue(QStringLiteral("key%1").arg(index), index);
        }
        const QByteArray bytes = bytesOf(real);
        SettingsValues expected = valuesIn(real);
        const ScopedStagingRoom room(qint64(double(bytes.size()) * share));

        std::optional<StagedSettings> staged;
        const QStringList lines = tdrtest::captureLogLines([&] { staged.emplace(real, WrittenFileAccess::asBefore); });
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("kept in memory"))) << lines[0].toStdString();
        EXPECT_TRUE(staged->isHeldInMemory());
        EXPECT_EQ(settingsValues(staged->settings()), expected);
        EXPECT_TRUE(QDir(settingsStagingFolder()).entryList({QStringLiteral("Tandrel-*")}, QDir::Files).isEmpty());

        staged->settings().setValue(QStringLiteral("ORLFadedOpacity"), 0.25);
        staged->settings().remove(QStringLiteral("@odd"));
        expected.insert(QStringLiteral("ORLFadedOpacity"), 0.25);
        expected.remove(QStringLiteral("@odd"));
        QString reason;
        EXPECT_TRUE(tdrtest::captureLogLines([&] { EXPECT_FALSE(staged->writeBack(&reason)); }).isEmpty());
        EXPECT_FALSE(reason.isEmpty());
        staged->refresh();
        EXPECT_EQ(settingsValues(staged->settings()), expected);
        staged.reset();
        EXPECT_EQ(bytesOf(real), bytes);

        StagedSettings later(real, WrittenFileAccess::asBefore);
        EXPECT_TRUE(later.isHeldInMemory());
        EXPECT_EQ(settingsValues(later.settings()), expected);
        EXPECT_FALSE(later.writeBack());
        EXPECT_EQ(bytesOf(real), bytes);
    }
}

// What another program writes to the file while it is staged here is taken in when held in memory
// too, under what was changed here; nothing is written.
TEST(StagedSettings, ValuesHeldInMemoryTakeInAnotherProgramsChanges)
{
    QTemporaryDir home;
    const QString real = home.filePath(QStringLiteral("Tandrel.conf"));
    QSettings(real, QSettings::IniFormat).setValue(QStringLiteral("mine"), 1);
    std::optional<StagedSettings> staged;
    {
        const ScopedStagingRoom room(0);
        tdrtest::captureLogLines([&] { staged.emplace(real, WrittenFileAccess::asBefore); });
    }
    ASSERT_TRUE(staged->isHeldInMemory());
    staged->settings().setValue(QStringLiteral("mine"), 2);
    {
        QSettings other(real, QSettings::IniFormat);
        other.setValue(QStringLiteral("other"), 3);
        other.setValue(QStringLiteral("mine"), 4);
    }
    const QByteArray written = bytesOf(real);
    staged->refresh();
    EXPECT_EQ(staged->settings().value(QStringLiteral("mine")).toInt(), 2);
    EXPECT_EQ(staged->settings().value(QStringLiteral("other")).toInt(), 3);
    EXPECT_FALSE(staged->writeBack());
    EXPECT_EQ(bytesOf(real), written);
}

// When QSettings cannot write its copy whole (here, past a size limit, where Qt says nothing and
// leaves it cut short, as in a full folder), nothing is written back, not even the copy as an
// earlier change left it over what another program wrote since; the changes stay, and go with the
// next write back, beside that program's.
TEST(StagedSettings, NothingIsWrittenBackWhenTheCopyCannotBeWritten)
{
    QTemporaryDir home;
    const QString real = home.filePath(QStringLiteral("Tandrel.conf"));
    QSettings(real, QSettings::IniFormat).setValue(QStringLiteral("kept"), 1);
    StagedSettings staged(real, WrittenFileAccess::asBefore);
    staged.settings().setValue(QStringLiteral("first"), 2);
    // As Qt does when the event loop turns: in the copy, not in the user's file.
    staged.settings().sync();
    QSettings(real, QSettings::IniFormat).setValue(QStringLiteral("other"), 3);
    const QByteArray othersBytes = bytesOf(real);

    const QString large(4000, QLatin1Char('x'));
    {
        const tdrtest::ScopedFileSizeLimit limit(1000);
        staged.settings().setValue(QStringLiteral("large"), large);
        QString reason;
        tdrtest::captureLogLines([&] { EXPECT_FALSE(staged.writeBack(&reason)); });
        EXPECT_FALSE(reason.isEmpty());
    }
    EXPECT_EQ(bytesOf(real), othersBytes);
    EXPECT_EQ(staged.settings().value(QStringLiteral("first")).toInt(), 2);
    EXPECT_EQ(staged.settings().value(QStringLiteral("large")).toString(), large);

    ASSERT_TRUE(staged.writeBack());
    const SettingsValues expected{{QStringLiteral("kept"), QStringLiteral("1")},
                                  {QStringLiteral("first"), QStringLiteral("2")},
                                  {QStringLiteral("other"), QStringLiteral("3")},
                                  {QStringLiteral("large"), large}};
    EXPECT_EQ(valuesIn(real), expected);
}

// Another program writes the file between this one's staging and its write back: the write back
// changes only the keys changed here, keeps the rest as the file now has it, and this one's
// settings see it afterwards.
TEST(StagedSettings, AWriteBackKeepsWhatAnotherProgramWroteMeanwhile)
{
    using Edit = std::function<void(QSettings&)>;
    struct Case {
        const char* name;
        Edit others;
        Edit mine;
        SettingsValues expected;
    };
    const auto value = [](const char* text) { return QVariant(QString::fromLatin1(text)); };
    const std::vector<Case> cases = {
        {"another adds a key, this one changes another",
         [](QSettings& s) { s.setValue(QStringLiteral("Other/added"), 9); },
         [](QSettings& s) { s.setValue(QStringLiteral("a"), 10); },
         {{QStringLiteral("a"), value("10")},
          {QStringLiteral("b"), value("2")},
          {QStringLiteral("c"), value("3")},
          {QStringLiteral("Other/added"), value("9")}}},
        {"another removes a key, this one adds one",
         [](QSettings& s) { s.remove(QStringLiteral("b")); },
         [](QSettings& s) { s.setValue(QStringLiteral("d"), 4); },
         {{QStringLiteral("a"), value("1")}, {QStringLiteral("c"), value("3")}, {QStringLiteral("d"), value("4")}}},
        {"another changes a key, this one removes another",
         [](QSettings& s) { s.setValue(QStringLiteral("b"), 20); },
         [](QSettings& s) { s.remove(QStringLiteral("c")); },
         {{QStringLiteral("a"), value("1")}, {QStringLiteral("b"), value("20")}}},
        {"both change one key: the last write stands",
         [](QSettings& s) { s.setValue(QStringLiteral("a"), 30); },
         [](QSettings& s) { s.setValue(QStringLiteral("a"), 40); },
         {{QStringLiteral("a"), value("40")}, {QStringLiteral("b"), value("2")}, {QStringLiteral("c"), value("3")}}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QTemporaryDir home;
        const QString real = home.filePath(QStringLiteral("QtProject.conf"));
        {
            QSettings first(real, QSettings::IniFormat);
            first.setValue(QStringLiteral("a"), 1);
            first.setValue(QStringLiteral("b"), 2);
            first.setValue(QStringLiteral("c"), 3);
        }
        StagedSettings mine(real, WrittenFileAccess::asBefore);
        {
            QSettings other(real, QSettings::IniFormat);
            each.others(other);
        }
        each.mine(mine.settings());
        ASSERT_TRUE(mine.writeBack());
        EXPECT_EQ(valuesIn(real), each.expected);
        EXPECT_EQ(settingsValues(mine.settings()), each.expected);
    }
}

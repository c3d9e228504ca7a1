/*
 * Provides small types that can be written to and read from a keyed archive. Each offers a class
 * name, an encode that stores fields by key, and a static decode that reads them back from a
 * reader; the archiver and unarchiver work through these three. One type nests another singly and
 * in a list, so a single sample reaches most kinds of field, and the last type exists to make
 * encoding fail.
 */
#pragma once
// Small archivable records shared by the keyed-archive tests.
#include "Platform/IndexSet.h"
#include "Platform/KeyedArchive.h"

#include <QStringList>
#include <optional>

namespace keyed_archive_samples {

using namespace tdr;

// A formatting-run-like object nested in a note-like one.
struct TextRun {
    QStringList styles;
    qint64 location = 0;

    // This name is stored with the object and checked against the allowed classes on reading.
    // Tests also spell it out as text, so a change here must be made there too.
    static QString archiveClassName() { return QStringLiteral("TestRun"); }
    void encode(KeyedArchiver& archiver) const
    {
        archiver.encode(QStringLiteral("styles"), styles);
        archiver.encode(QStringLiteral("location"), location);
    }
    static std::optional<TextRun> decode(const KeyedUnarchiver& coder)
    {
        TextRun run;
        // A missing key falls back to a default, so decode itself always returns a value. A value
        // of the wrong kind shows in the reader's failed state instead.
        run.styles = coder.decodeStrings(QStringLiteral("styles")).value_or(QStringList());
        run.location = coder.decodeInteger(QStringLiteral("location")).value_or(0);
        return run;
    }
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Its fields cover integer, Boolean, double, optional text, raw bytes, index set, optional object
// and list of objects.
struct Note {
    qint64 id = -1;
    bool faded = false;
    double width = 0;
    std::optional<QString> text;
    QByteArray bytes;
    IndexSet links;
    std::optional<TextRun> firstRun;
    QList<TextRun> runs;

    static QString archiveClassName() { return QStringLiteral("TestNote"); }
    void encode(KeyedArchiver& archiver) const
    {
        archiver.encode(QStringLiteral("id"), id);
        archiver.encode(QStringLiteral("faded"), faded);
        archiver.encode(QStringLiteral("width"), width);
        // Absent text leaves its key out, while an absent first run is stored as null below. Both
        // read back as none, so the two ways of storing nothing are each covered.
        if (text)
            archiver.encode(QStringLiteral("text"), *text);
        archiver.encode(QStringLiteral("bytes"), bytes);
        archiver.encode(QStringLiteral("links"), links);
        archiver.encodeObject(QStringLiteral("firstRun"), firstRun);
        archiver.encodeObjects(QStringLiteral("runs"), runs);
    }
    static std::optional<Note> decode(const KeyedUnarchiver& coder)
    {
        Note note;
        note.id = coder.decodeInteger(QStringLiteral("id")).value_or(0);
        note.faded = coder.decodeBool(QStringLiteral("faded")).value_or(false);
        note.width = coder.decodeDouble(QStringLiteral("width")).value_or(0);
        note.text = coder.decodeString(QStringLiteral("text"));
        note.bytes = coder.decodeData(QStringLiteral("bytes")).value_or(QByteArray());
        note.links = coder.decodeIndexSet(QStringLiteral("links")).value_or(IndexSet());
        note.firstRun = coder.decodeObject<TextRun>(QStringLiteral("firstRun"));
        note.runs = coder.decodeObjects<TextRun>(QStringLiteral("runs")).value_or(QList<TextRun>());
        return note;
    }
    friend bool operator==(const Note&, const Note&) = default;
};

// Encoding always reports an error, which lets tests follow a failure from an object up to the
// archiver that holds it. Decoding is there only to complete the interface.
struct Refusing {
    static QString archiveClassName() { return QStringLiteral("Refusing"); }
    void encode(KeyedArchiver& archiver) const { archiver.failWithError(QStringLiteral("cannot")); }
    static std::optional<Refusing> decode(const KeyedUnarchiver&) { return Refusing(); }
};

} // namespace keyed_archive_samples

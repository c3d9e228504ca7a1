/*
 * Builds zip archives in memory, field by field. zipArchive() turns each given entry into a
 * RawEntry carrying its stored bytes, checksum and size, and archiveOf() lays these out as local
 * headers with data, then the central directory, then the end record. zipFolder() reads a folder
 * into entries and hands them to zipArchive(). zipBomb() takes another path: it writes its own
 * deflate stream with BitWriter and gives archiveOf() a size that need not match it.
 */
#include "Extensions/Import/ZipTestArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <array>

namespace tdrtest {

namespace {

// archiveOf() writes these values as given, so the checksum and declared size can disagree with
// the stored bytes; zipBomb() depends on that.
struct RawEntry {
    QString name;
    QByteArray stored; // as written: deflated or not
    quint16 method;
    quint32 crc;
    quint32 declaredSize;
};

quint32 crc32(const QByteArray& data)
{
    // Each slot holds the effect of eight one-bit steps on one byte value, so the loop below needs
    // a single lookup per byte. The table is built once, on the first call.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> result{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            result[n] = c;
        }
        return result;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Raw deflate data: qCompress gives a length, a zlib header and an Adler-32 trailer around it.
QByteArray deflate(const QByteArray& data)
{
    const QByteArray zlib = qCompress(data, 9);
    // The 6 is four length bytes plus the two-byte zlib header; the 4 is the trailer.
    return zlib.mid(6, zlib.size() - 6 - 4);
}

void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

QByteArray archiveOf(const std::vector<RawEntry>& entries)
{
    QByteArray out;
    QByteArray directory;
    for (const RawEntry& entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        // Taken before the local header is appended, because the directory record must point at
        // that header's first byte.
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, entry.method);
        put16(out, 0);
        put16(out, 0x21); // 1980-01-01
        put32(out, entry.crc);
        put32(out, quint32(entry.stored.size()));
        put32(out, entry.declaredSize);
        put16(out, quint16(name.size()));
        put16(out, 0);
        out += name;
        out += entry.stored;

        // Directory records are collected apart because they have to follow the last entry's data.
        // They repeat the local header's checksum and sizes, so a false size reads the same in
        // both places.
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, entry.method);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, entry.crc);
        put32(directory, quint32(entry.stored.size()));
        put32(directory, entry.declaredSize);
        put16(directory, quint16(name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += name;
    }
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The count is written for this disk and for the whole archive. There are no Zip64 records, so
    // counts must fit in 16 bits, sizes and offsets in 32.
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

// Writes bits the way deflate packs them: from the lowest bit of each byte up.
class BitWriter {
public:
    void bits(quint32 value, int count) // the value's low bits, lowest first
    {
        for (int i = 0; i < count; ++i)
            bit((value >> i) & 1);
    }
    void huffman(quint32 code, int length) // Huffman codes go highest bit first
    {
        for (int i = length - 1; i >= 0; --i)
            bit((code >> i) & 1);
    }
    QByteArray finish()
    {
        // The unused high bits of the last byte stay zero. The state is not reset, so call this
        // once, after the last bits.
        if (m_used > 0)
            m_out.append(char(m_current));
        return m_out;
    }

private:
    void bit(quint32 value)
    {
        m_current |= quint8(value << m_used);
        if (++m_used == 8) {
            m_out.append(char(m_current));
            m_current = 0;
            m_used = 0;
        }
    }
    QByteArray m_out;
    quint8 m_current = 0;
    int m_used = 0;
};

} // namespace

QByteArray zipArchive(const std::vector<ZipEntry>& entries)
{
    std::vector<RawEntry> raw;
    // Checksum and declared size describe the data before compression, whichever method is used.
    for (const ZipEntry& entry : entries)
        raw.push_back(RawEntry{entry.name, entry.deflated ? deflate(entry.data) : entry.data,
                               quint16(entry.deflated ? 8 : 0), crc32(entry.data), quint32(entry.data.size())});
    return archiveOf(raw);
}

QByteArray zipFolder(const QString& folder)
{
    std::vector<ZipEntry> entries;
    const QDir root(folder);
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            entries.push_back(ZipEntry{root.relativeFilePath(path), file.readAll(), true});
    }
    // Directory iteration has no fixed order, so sorting makes the archive repeatable. Names are
    // paths inside the folder, so only a "mimetype" at the top level is put first, not
    // "a/mimetype".
    std::sort(entries.begin(), entries.end(), [](const ZipEntry& a, const ZipEntry& b) {
        const bool aFirst = a.name == QLatin1String("mimetype");
        const bool bFirst = b.name == QLatin1String("mimetype");
        return aFirst != bFirst ? aFirst : a.name < b.name;
    });
    if (!entries.empty() && entries.front().name == QLatin1String("mimetype"))
        entries.front().deflated = false;
    return zipArchive(entries);
}

QByteArray zipBomb(const QString& name, qint64 inflatedSize, qint64 declaredSize)
{
    BitWriter writer;
    // The bits 1, 1, 0 of this header and the first five of the literal, 0, 0, 1, 1, 0, make up
    // the first byte, 0x63.
    writer.bits(1, 1); // the final block
    writer.bits(1, 2); // fixed Huffman codes
    writer.huffman(0x30, 8); // literal 0
    // The literal counts as the first byte, and each match copies it 258 times more, so the size
    // is rounded up to whole matches: 1000 takes four matches and inflates to 1 + 4 * 258 = 1033
    // bytes.
    for (qint64 written = 1; written < inflatedSize; written += 258) {
        writer.huffman(0xC5, 8); // length 258 (symbol 285)
        writer.huffman(0, 5);    // distance 1
    }
    writer.huffman(0, 7); // end of block
    return archiveOf({RawEntry{name, writer.finish(), 8, 0, quint32(declaredSize)}});
}

} // namespace tdrtest

#pragma once
// A pasteboard over QMimeData, named by type identifiers (Platform/PasteboardTypes.h): the
// general pasteboard (the system clipboard), a drag pasteboard being written, or the read-only
// data of a drop.
//
// Writing: declareTypes() replaces the content by the types in order, each holding no data yet
// (a declared type without data reads as none); setData/setString then fill a type, and a type
// not declared is appended. Reading: data() and string() answer none for a missing type, for a
// declared one without data, and for a payload over maximumPayloadBytes (one error line), which
// is never parsed; availableType() answers the first type of a list that is present.
//
// Property lists are written and read by free functions in Extensions/PropertyList.h.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QMimeData;

namespace tdr {

class Pasteboard {
public:
    // Data from outside larger than this is refused before any parsing.
    static constexpr qsizetype maximumPayloadBytes = qsizetype(256) * 1024 * 1024;

    // The system clipboard; what it holds now is read, and the first declareTypes() puts new
    // data on it.
    static Pasteboard general();
    // Writes into `data` (a drag being written); the caller keeps it.
    static Pasteboard writing(QMimeData& data);
    // Reads `data` (a drop); every write is refused.
    static Pasteboard reading(const QMimeData& data);

    // Replaces the content by these types, in order, none holding data.
    void declareTypes(const QStringList& types);
    // The data for the type (declared or appended). False on a read-only pasteboard.
    bool setData(const QByteArray& data, const QString& type);
    bool setString(const QString& string, const QString& type);
    // File and URL types: the URLs, in order.
    bool setURLs(const QList<QUrl>& urls, const QString& type);

    // The types present, in order, as identifiers (a MIME type of no known type as itself).
    QStringList types() const;
    // Whether the type is present, with or without data.
    bool hasType(const QString& type) const;
    // The first of `types` that is present.
    std::optional<QString> availableType(const QStringList& types) const;
    std::optional<QByteArray> data(const QString& type) const;
    // The same; when none is answered because the payload passes maximumPayloadBytes, its size
    // goes to `refusedBytes` (else 0), so the refusal can name it.
    std::optional<QByteArray> data(const QString& type, qsizetype& refusedBytes) const;
    std::optional<QString> string(const QString& type) const;
    // File URL and file-name types: the local files; URL type: the non-file URLs.
    QList<QUrl> urls(const QString& type) const;

    // The MIME data read or written; null when the clipboard holds none.
    const QMimeData* mimeData() const;

private:
    enum class Kind { general, writing, reading };
    Pasteboard(Kind kind, const QMimeData* data);
    QMimeData* writable();

    Kind m_kind;
    QPointer<QMimeData> m_written;
    const QMimeData* m_read = nullptr;
};

} // namespace tdr

#pragma once
// The text on the connection line between two notes. The data store names it DataStore::Label.
//
// A label names its two notes by their unique ids, not their positions, so it survives any
// reordering of the notes; the data store turns two note positions into the label between them.
// The record enforces nothing: a label read from outside may hold fewer or more than two ids.
//
// Forms: the "Label" element of documents, the dictionary form (key text naming the pair → label
// text) the application and the clipboard exchange, and a JSON form.
#include "Platform/IndexSet.h"

#include <QHash>
#include <QString>

#include <vector>

class QJsonObject;
class QJsonValue;

namespace tdr {

class XMLElement;
class XMLWriter;

class Label {
public:
    // Key text → label text.
    using Dictionary = QHash<QString, QString>;

    // Empty text, no ids.
    Label() = default;
    explicit Label(QString string, IndexSet connectedNoteIDs = IndexSet());

    // The label of one dictionary entry: the value as text, the ids as the index-set text reader
    // finds them in the key (parts that are not numbers or runs are passed over, spaces ignored;
    // the empty key gives no ids). Never fails.
    static Label fromKey(const QString& key, const QString& value);

    // As the user typed it.
    const QString& string() const { return m_string; }
    void setString(const QString& string) { m_string = string; }

    // The unique ids of the notes at the ends of the connection.
    const IndexSet& connectedNoteIDs() const { return m_connectedNoteIDs; }
    void setConnectedNoteIDs(const IndexSet& ids) { m_connectedNoteIDs = ids; }

    // The lowest and the highest id joined by "," ("3,12"; one id gives "5,5"). A label without
    // ids gives the empty text, which fromKey reads back as no ids.
    QString key() const;

    // A new, unattached "Label" element: the text as its content (none for the empty text), the
    // ids in the index-set text form as its one attribute "IDs" ("4,5", "1-3,9"). Never fails.
    XMLElement asXml() const;
    // The same element written through the writer.
    void writeXml(XMLWriter& writer) const;

    // Texts equal as canonically equivalent Unicode (letter case counts), and equal id sets.
    friend bool operator==(const Label& a, const Label& b);

    // ---- Dictionary form ----

    // key() → string() for each label that has ids; of two labels with the same key, the later
    // wins. A label without ids is left out.
    static Dictionary dictionary(const std::vector<Label>& labels);

    // ---- JSON form ----
    // {"string": text, "connectedNoteIDs": ids in the index-set coding}; both required, other
    // members ignored. decode raises DecodingError.

    QJsonObject encode() const;
    static Label decode(const QJsonValue& value);

private:
    QString m_string;
    IndexSet m_connectedNoteIDs;
};

} // namespace tdr

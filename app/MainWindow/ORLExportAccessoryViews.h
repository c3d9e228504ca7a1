#pragma once
// The export panels' accessory views, made anew for each panel (which owns it) and reachable here
// while it lives. Their controls edit the export preferences at once: "Export selected notes
// only", the background and faded-notes switches of PDF, the separator of the text kinds, the
// plain text's ".txt" switch and the OPML notes field. A separator field stores its text when
// editing ends (endExportSeporatorEditingForType, before an export reads it). Main thread only.
#include <QPointer>
#include <functional>

class QCheckBox;
class QLineEdit;
class QWidget;

namespace tdr {

class ORLExportAccessoryViews {
public:
    // The text kinds' tags: 0 (and any above 4) plain text, 1 RTF, 2 RTFD, 3 text list, 4 OPML.
    enum TextKind { plainText = 0, rtf = 1, rtfd = 2, textList = 3, opml = 4 };
    static TextKind textKindForTag(int tag) { return tag >= 1 && tag <= 4 ? TextKind(tag) : plainText; }

    QWidget* makePdfExportAccessoryView(QWidget* parent);
    QWidget* makeBasicExportAccessoryView(QWidget* parent);
    QWidget* makeTextExportAccessoryView(QWidget* parent);
    // The ".txt" box reports its changes to `extensionChanged`.
    QWidget* makePlainTextExportAccessoryView(QWidget* parent, std::function<void(bool)> extensionChanged);
    QWidget* makeOpmlExportAccessoryView(QWidget* parent);
    // The accessory view of a text kind.
    QWidget* makeAccessoryViewForTextKind(TextKind kind, QWidget* parent, std::function<void(bool)> extensionChanged);

    // The last view of each kind while its panel lives.
    QWidget* pdfExportAccessoryView() const;
    QWidget* basicExportAccessoryView() const;
    QWidget* textExportAccessoryView() const;
    QWidget* plainTextExportAccessoryView() const;
    QWidget* opmlExportAccessoryView() const;
    QLineEdit* textExportSeparatorField() const;
    QLineEdit* plainTextExportSeparatorField() const;

    // The separator field of the kind (the plain text's for tag 0, the other's for any other),
    // when it is in a window: its focus taken and its text stored.
    void endExportSeporatorEditingForType(int tag);

private:
    QPointer<QWidget> m_pdf;
    QPointer<QWidget> m_basic;
    QPointer<QWidget> m_text;
    QPointer<QWidget> m_plainText;
    QPointer<QWidget> m_opml;
    QPointer<QLineEdit> m_textSeparator;
    QPointer<QLineEdit> m_plainTextSeparator;
};

} // namespace tdr

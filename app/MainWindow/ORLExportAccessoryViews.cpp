/*
 * Builds the small option panes of the export panels and ties their controls to the stored
 * preferences. Each make method gets an empty column from makeView, fills it through addSwitch and
 * addSeparatorField, and remembers the result in a QPointer, which turns null once the panel
 * deletes the view. A control reads its preference once, when it is made, and from then on only
 * writes, so two panes open together do not follow each other. Switches write on every toggle;
 * separator fields write when editing ends, which is why endExportSeporatorEditingForType must run
 * before an export reads the separator.
 */
#include "MainWindow/ORLExportAccessoryViews.h"

#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Platform/UserDefaults.h"
#include "Support/AppLocalize.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tdr {

namespace {

using Key = TDRPref::DefaultKey;

// The parent owns the view. The layout installed here is the one addSwitch and addSeparatorField
// reach through view.layout(), so they need a view that already has one.
QWidget* makeView(QWidget* parent, const char* objectName)
{
    auto* view = new QWidget(parent);
    view->setObjectName(QString::fromLatin1(objectName));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    return view;
}

// The returned box lets the caller connect more to it, as the plain text pane does; the other
// callers ignore it.
QCheckBox* addSwitch(QWidget& view, const char* title, Key key, const char* objectName)
{
    auto* box = new QCheckBox(appLocalized(title), &view);
    box->setObjectName(QString::fromLatin1(objectName));
    // Set before the connection below is made, so showing the stored value does not write it
    // straight back.
    box->setChecked(boolForTDRKey(TDRPref::defaults(), key));
    // The box is also the context object, so the connection ends with it. The key is captured by
    // value because the lambda outlives this call.
    QObject::connect(box, &QCheckBox::toggled, box,
                     [key](bool on) { setValueForTDRKey(TDRPref::defaults(), QVariant(on), key); });
    view.layout()->addWidget(box);
    return box;
}

void addSelectedOnlySwitch(QWidget& view)
{
    addSwitch(view, "Export selected notes only", Key::exportSelectedOnly, "exportSelectedOnlyButton");
}

// Stores the text just as it stands, the empty text included, which is a valid choice of
// separator.
void storeSeparator(const QLineEdit& field)
{
    setValueForTDRKey(TDRPref::defaults(), QVariant(field.text()), Key::exportTextSeparator);
}

QLineEdit* addSeparatorField(QWidget& view, const char* objectName)
{
    auto* row = new QWidget(&view);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(new QLabel(appLocalized("Separator:"), row));
    auto* field = new QLineEdit(row);
    field->setObjectName(QString::fromLatin1(objectName));
    // A preference that was never set shows as an empty field.
    field->setText(stringForTDRKey(TDRPref::defaults(), Key::exportTextSeparator).value_or(QString()));
    field->setToolTip(appLocalized("Put on a line of its own between two notes; empty: a line break only."));
    // editingFinished comes with Return or the loss of focus, not with each keystroke, so text
    // still being typed is not yet stored.
    QObject::connect(field, &QLineEdit::editingFinished, field, [field] { storeSeparator(*field); });
    // The stretch gives the field the row's spare width; the label keeps its own.
    rowLayout->addWidget(field, 1);
    view.layout()->addWidget(row);
    return field;
}

} // namespace

// These accessors answer null before the first view of their kind is made and after its panel has
// deleted it. Making another view of the same kind replaces the pointer to the earlier one.
QWidget* ORLExportAccessoryViews::pdfExportAccessoryView() const { return m_pdf.data(); }
QWidget* ORLExportAccessoryViews::basicExportAccessoryView() const { return m_basic.data(); }
QWidget* ORLExportAccessoryViews::textExportAccessoryView() const { return m_text.data(); }
QWidget* ORLExportAccessoryViews::plainTextExportAccessoryView() const { return m_plainText.data(); }
QWidget* ORLExportAccessoryViews::opmlExportAccessoryView() const { return m_opml.data(); }
QLineEdit* ORLExportAccessoryViews::textExportSeparatorField() const { return m_textSeparator.data(); }
QLineEdit* ORLExportAccessoryViews::plainTextExportSeparatorField() const { return m_plainTextSeparator.data(); }

QWidget* ORLExportAccessoryViews::makePdfExportAccessoryView(QWidget* parent)
{
    QWidget* view = makeView(parent, "pdfExportAccessoryView");
    // PDF is the one pane without the selected-only switch.
    addSwitch(*view, "Do not draw background", Key::exportDoNotDrawBackground, "exportDoNotDrawBackgroundButton");
    addSwitch(*view, "Draw faded notes at full opacity", Key::exportDrawFadedNotesAtFullOpacity,
              "exportDrawFadedNotesAtFullOpacityButton");
    m_pdf = view;
    return view;
}

QWidget* ORLExportAccessoryViews::makeBasicExportAccessoryView(QWidget* parent)
{
    QWidget* view = makeView(parent, "basicExportAccessoryView");
    addSelectedOnlySwitch(*view);
    m_basic = view;
    return view;
}

QWidget* ORLExportAccessoryViews::makeTextExportAccessoryView(QWidget* parent)
{
    QWidget* view = makeView(parent, "textExportAccessoryView");
    addSelectedOnlySwitch(*view);
    m_textSeparator = addSeparatorField(*view, "textExportSeparatorField");
    m_text = view;
    return view;
}

QWidget* ORLExportAccessoryViews::makePlainTextExportAccessoryView(QWidget* parent,
                                                                   std::function<void(bool)> extensionChanged)
{
    QWidget* view = makeView(parent, "plainTextExportAccessoryView");
    addSelectedOnlySwitch(*view);
    m_plainTextSeparator = addSeparatorField(*view, "plainTextExportSeparatorField");
    QCheckBox* extension = addSwitch(*view, "Use the .txt extension", Key::exportPlainTextUsesTXTExtension,
                                     "exportPlainTextUsesTXTExtensionButton");
    // Connected after addSwitch made its own connection. Qt calls slots in the order they were
    // connected, so the preference already holds the new value when the callback runs. An empty
    // callback is not connected, since calling it would throw.
    if (extensionChanged)
        QObject::connect(extension, &QCheckBox::toggled, extension, std::move(extensionChanged));
    m_plainText = view;
    return view;
}

QWidget* ORLExportAccessoryViews::makeOpmlExportAccessoryView(QWidget* parent)
{
    QWidget* view = makeView(parent, "opmlExportAccessoryView");
    addSelectedOnlySwitch(*view);
    addSwitch(*view, "Add notes field", Key::exportAddOPMLNotesField, "exportAddOPMLNotesFieldButton");
    m_opml = view;
    return view;
}

QWidget* ORLExportAccessoryViews::makeAccessoryViewForTextKind(TextKind kind, QWidget* parent,
                                                               std::function<void(bool)> extensionChanged)
{
    // RTF and RTFD share one pane. Plain text leaves the switch for the return below, which also
    // takes a value outside the enum. The callback reaches the plain text pane alone and is
    // dropped for the other kinds.
    switch (kind) {
    case rtf:
    case rtfd: return makeTextExportAccessoryView(parent);
    case textList: return makeBasicExportAccessoryView(parent);
    case opml: return makeOpmlExportAccessoryView(parent);
    case plainText: break;
    }
    return makePlainTextExportAccessoryView(parent, std::move(extensionChanged));
}

void ORLExportAccessoryViews::endExportSeporatorEditingForType(int tag)
{
    QLineEdit* field = tag == 0 ? m_plainTextSeparator.data() : m_textSeparator.data();
    if (!field || !field->window())
        return;
    // Taking the focus from a field being edited already stores its text through editingFinished.
    // A field without the focus sends no such signal, so the text is stored explicitly as well;
    // doing both writes the same value twice.
    field->clearFocus();
    storeSeparator(*field);
}

} // namespace tdr

// The find panel's window, "FindPanel": a tool window built in code, with the controller as the
// owner of its controls and the watcher of its events; kept in front of its board by the shared
// panels' window follower.
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanel.h"

#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanelPictures.h"
#include "Platform/SharedPanelWindow.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UserDefaults.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace tdr {

namespace {

// The English wording, read as UTF-8, is what TDRLocalize::string is asked for, so changing a
// label here also changes the text that is looked up.
QString text(const char* english) { return TDRLocalize::string(QString::fromUtf8(english)); }

} // namespace

// ---- The outlets ----------------------------------------------------------------------------------

QLineEdit* TDRThoughtGroupFindPanel::findTextField() const { return m_findTextField; }
// The setters store the pointer and do nothing else. Signals are connected and starting values
// given in buildPanel, so a control put in later has to be wired by whoever sets it.
// windowDidUpdate skips a control that is null.
void TDRThoughtGroupFindPanel::setFindTextField(QLineEdit* control) { m_findTextField = control; }
QLineEdit* TDRThoughtGroupFindPanel::replaceTextField() const { return m_replaceTextField; }
void TDRThoughtGroupFindPanel::setReplaceTextField(QLineEdit* control) { m_replaceTextField = control; }
QLabel* TDRThoughtGroupFindPanel::statusField() const { return m_statusField; }
void TDRThoughtGroupFindPanel::setStatusField(QLabel* control) { m_statusField = control; }
QButtonGroup* TDRThoughtGroupFindPanel::replaceAllScopeMatrix() const { return m_replaceAllScopeMatrix; }
void TDRThoughtGroupFindPanel::setReplaceAllScopeMatrix(QButtonGroup* control) { m_replaceAllScopeMatrix = control; }
QCheckBox* TDRThoughtGroupFindPanel::ignoreCaseButton() const { return m_ignoreCaseButton; }
void TDRThoughtGroupFindPanel::setIgnoreCaseButton(QCheckBox* control) { m_ignoreCaseButton = control; }
QComboBox* TDRThoughtGroupFindPanel::searchTypePopUp() const { return m_searchTypePopUp; }
void TDRThoughtGroupFindPanel::setSearchTypePopUp(QComboBox* control) { m_searchTypePopUp = control; }
QPushButton* TDRThoughtGroupFindPanel::findNextButton() const { return m_findNextButton; }
void TDRThoughtGroupFindPanel::setFindNextButton(QPushButton* control) { m_findNextButton = control; }
QPushButton* TDRThoughtGroupFindPanel::findPreviousButton() const { return m_findPreviousButton; }
void TDRThoughtGroupFindPanel::setFindPreviousButton(QPushButton* control) { m_findPreviousButton = control; }
QPushButton* TDRThoughtGroupFindPanel::replaceButton() const { return m_replaceButton; }
void TDRThoughtGroupFindPanel::setReplaceButton(QPushButton* control) { m_replaceButton = control; }
QPushButton* TDRThoughtGroupFindPanel::replaceAndFindButton() const { return m_replaceAndFindButton; }
void TDRThoughtGroupFindPanel::setReplaceAndFindButton(QPushButton* control) { m_replaceAndFindButton = control; }
QPushButton* TDRThoughtGroupFindPanel::replaceAllButton() const { return m_replaceAllButton; }
void TDRThoughtGroupFindPanel::setReplaceAllButton(QPushButton* control) { m_replaceAllButton = control; }
QLabel* TDRThoughtGroupFindPanel::loopNotificationImageView() const { return m_loopNotificationImageView; }

// Makes the controls as locals, lays them out, stores them in the members, connects them, and only
// then hands the panel to m_window and m_ownedPanel. There is no failing path, so the answer is
// true. Meant to run once per controller: observeForValidation appends its observers without
// dropping earlier ones, so a second run would register each of them twice.
bool TDRThoughtGroupFindPanel::buildPanel()
{
    auto panel = std::make_unique<QWidget>(nullptr, Qt::Tool);
    panel->setObjectName(QStringLiteral("FindPanel"));
    panel->setWindowTitle(text("Find"));

    auto* findField = new QLineEdit;
    findField->setObjectName(QStringLiteral("findTextField"));
    findField->setMinimumWidth(320);
    auto* replaceField = new QLineEdit;
    replaceField->setObjectName(QStringLiteral("replaceTextField"));
    replaceField->addAction(QIcon(findPanelPicture(QStringLiteral("pencil"))), QLineEdit::LeadingPosition);

    auto* ignoreCase = new QCheckBox(text("Ignore Case"));
    // Set before the toggled signal is connected below, so the starting value triggers no
    // validation.
    ignoreCase->setChecked(true);
    auto* searchType = new QComboBox;
    // The strategy is kept as the item's data, so it can be read back whatever the translated
    // label or the row. The first item added becomes the current one, so the panel starts with
    // Contains.
    searchType->addItem(text("Contains"), int(MatchingStrategy::contains));
    searchType->addItem(text("Starts With"), int(MatchingStrategy::startsWith));
    searchType->addItem(text("Whole Word"), int(MatchingStrategy::wholeWord));
    searchType->addItem(text("Ends With"), int(MatchingStrategy::endsWith));

    auto* wholeDocument = new QRadioButton(text("Entire Document"));
    auto* selectedNotes = new QRadioButton(text("Selected Notes"));
    // The group is no widget and no layout adopts it, so it takes the panel as its parent to be
    // deleted with it. It makes the two radio buttons exclude each other, and their ids are the
    // ReplacementScope values, so checkedId() is the scope.
    auto* scope = new QButtonGroup(panel.get());
    scope->addButton(wholeDocument, int(ReplacementScope::replaceAllScopeWholeDocument));
    scope->addButton(selectedNotes, int(ReplacementScope::replaceAllScopeSelectedNotes));
    wholeDocument->setChecked(true);

    auto* status = new QLabel;
    status->setObjectName(QStringLiteral("statusField"));
    // Room for two lines is reserved even when the label is empty. The window follows its layout's
    // size, so without this it would grow and shrink as messages come and go. With a line spacing
    // of 16 the label is at least 32 pixels high.
    status->setMinimumHeight(status->fontMetrics().lineSpacing() * 2);
    status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* replaceAllButton = new QPushButton(text("Replace All"));
    auto* replaceButton = new QPushButton(text("Replace"));
    // The doubled ampersand shows as one; a single one would be taken as the mark of a keyboard
    // mnemonic.
    auto* replaceAndFindButton = new QPushButton(text("Replace && Find"));
    auto* previousButton = new QPushButton(text("Previous"));
    auto* nextButton = new QPushButton(text("Next"));
    // With auto-default off, the default mark stays on Next and does not follow the focus to
    // another button. The panel is a plain QWidget, not a QDialog, so Return in the find field is
    // served by its own returnPressed connection below.
    for (QPushButton* button : {replaceAllButton, replaceButton, replaceAndFindButton, previousButton, nextButton})
        button->setAutoDefault(false);
    nextButton->setDefault(true);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(text("Find:")), 0, 0, Qt::AlignRight);
    // The fields span columns 1 and 2, which the row below them splits between the check box and
    // the search type.
    fields->addWidget(findField, 0, 1, 1, 2);
    fields->addWidget(new QLabel(text("Replace with:")), 1, 0, Qt::AlignRight);
    fields->addWidget(replaceField, 1, 1, 1, 2);
    fields->addWidget(ignoreCase, 2, 1);
    fields->addWidget(searchType, 2, 2, Qt::AlignRight);
    auto* scopeRow = new QHBoxLayout;
    scopeRow->addWidget(wholeDocument);
    scopeRow->addWidget(selectedNotes);
    scopeRow->addStretch();
    fields->addWidget(new QLabel(text("Replace All Scope:")), 3, 0, Qt::AlignRight);
    fields->addLayout(scopeRow, 3, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {replaceAllButton, replaceButton, replaceAndFindButton})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(previousButton);
    buttons->addWidget(nextButton);

    // The controls have had no parent until now. Adding the nested layouts to the panel's own
    // layout makes their widgets children of the panel, which then deletes them.
    auto* layout = new QVBoxLayout(panel.get());
    layout->addLayout(fields);
    layout->addWidget(status);
    layout->addLayout(buttons);
    // The window keeps the layout's preferred size and the user cannot resize it, which is why
    // savePanelFrame stores a position and no size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The members are filled before anything is connected, because windowDidUpdate reads the
    // fields and enables the controls through them.
    m_findTextField = findField;
    m_replaceTextField = replaceField;
    m_statusField = status;
    m_replaceAllScopeMatrix = scope;
    m_ignoreCaseButton = ignoreCase;
    m_searchTypePopUp = searchType;
    m_findNextButton = nextButton;
    m_findPreviousButton = previousButton;
    m_replaceButton = replaceButton;
    m_replaceAndFindButton = replaceAndFindButton;
    m_replaceAllButton = replaceAllButton;

    connect(nextButton, &QPushButton::clicked, this, [this] { findNext(); });
    connect(previousButton, &QPushButton::clicked, this, [this] { findPrevious(); });
    connect(replaceButton, &QPushButton::clicked, this, [this] { replace(); });
    connect(replaceAndFindButton, &QPushButton::clicked, this, [this] { replaceAndFind(); });
    connect(replaceAllButton, &QPushButton::clicked, this, [this] { replaceAll(); });
    // Return takes another path than the Next button, which calls plain findNext.
    connect(findField, &QLineEdit::returnPressed, this, [this] { findNextAndOrderFindPanelOut(); });
    // Each of these inputs feeds controlStates. Emptying the find field, for example, turns off
    // Next, Previous and all three replace buttons, while emptying the replace field turns off
    // only Replace and Replace & Find. The search type plays no part there, so it is not
    // connected.
    connect(findField, &QLineEdit::textChanged, this, [this] { windowDidUpdate(); });
    connect(replaceField, &QLineEdit::textChanged, this, [this] { windowDidUpdate(); });
    connect(ignoreCase, &QCheckBox::toggled, this, [this] { windowDidUpdate(); });
    // Escape closes it, as it closes the other panels.
    auto* escape = new QShortcut(QKeySequence::Cancel, panel.get());
    // m_window is still unset here, but the lambda reads it only when the shortcut fires.
    connect(escape, &QShortcut::activated, panel.get(), [this] { m_window->close(); });
    // eventFilter compares with m_ownedPanel, which is set last, so events sent to the panel
    // before then pass through unhandled.
    panel->installEventFilter(this);
    observeForValidation();
    // The window helper gets the raw pointer before the move, since panel.get() would be null
    // afterwards. The move changes the owner and not the address, so that pointer stays valid.
    m_window = std::make_unique<SharedPanelWindow>(panel.get());
    m_ownedPanel = std::move(panel);
    return true;
}

// Only looks on: the base class answers false, so the panel still receives each event itself.
bool TDRThoughtGroupFindPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ownedPanel.get()) {
        switch (event->type()) {
        case QEvent::WindowActivate: windowDidBecomeKey(m_ownedPanel.get()); break;
        // buildPanel sets no enabled states, so they are brought up to date when the panel
        // appears.
        case QEvent::Show: windowDidUpdate(); break;
        case QEvent::Move:
        case QEvent::Hide: savePanelFrame(); break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TDRThoughtGroupFindPanel::savePanelFrame() const
{
    const QWidget* panel = m_ownedPanel.get();
    // Only the shared controller writes, as there is a single defaults key and another instance
    // would overwrite its position. Moves of a panel that is not visible are not stored.
    if (!panel || !panel->isVisible() || this != &shared())
        return;
    // pos() includes the window frame, as move() in restorePanelFrame does, so a saved position
    // comes back without drifting by the height of the title bar.
    const QPoint origin = panel->pos();
    // A panel at x 120, y 80 is stored as "120 80"; restorePanelFrame relies on the single space.
    UserDefaults::standardUserDefaults().setValue(QStringLiteral("%1 %2").arg(origin.x()).arg(origin.y()),
                                                  panelFrameDefaultsKey);
}

// Reads what savePanelFrame wrote. On false the panel has not been touched, so the caller can
// place it some other way.
bool TDRThoughtGroupFindPanel::restorePanelFrame(QWidget& panel) const
{
    const std::optional<QString> frame = UserDefaults::standardUserDefaults().stringForKey(panelFrameDefaultsKey);
    const QStringList parts = frame ? frame->split(QLatin1Char(' ')) : QStringList();
    // A missing value gives an empty list and fails here, as does "120  80" with two spaces, which
    // splits into three parts.
    if (parts.size() != 2)
        return false;
    bool xOK = false;
    bool yOK = false;
    const int x = parts[0].toInt(&xOK);
    const int y = parts[1].toInt(&yOK);
    // Both numbers are checked before anything moves, so "120 8x" does not leave the panel half
    // placed.
    if (!xOK || !yOK)
        return false;
    // Takes the layout's size first, so the panel already has its proper extent when it is placed.
    panel.adjustSize();
    panel.move(x, y);
    return true;
}

} // namespace tdr

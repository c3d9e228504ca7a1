// The spelling panel's window, "SpellingPanel": a tool window built in code.
#include "Classes/Views/TDRNoteEditor/qt/NoteEditorSpellingPanel.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Platform/SharedPanelWindow.h"
#include "Platform/TDRLocalize.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tdr {

namespace {

QString text(const char* english) { return TDRLocalize::string(QString::fromUtf8(english)); }

} // namespace

QWidget* NoteEditorSpellingPanel::panel()
{
    if (!m_panel)
        buildPanel();
    return m_panel.get();
}

// Builds the window from local variables and hands them to the members in a fixed order: the
// control pointers before the signals that use them, then the follower, then m_panel, and last the
// empty state. panel() calls this only while m_panel is null.
void NoteEditorSpellingPanel::buildPanel()
{
    auto panel = std::make_unique<QWidget>(nullptr, Qt::Tool);
    panel->setObjectName(QStringLiteral("SpellingPanel"));
    panel->setWindowTitle(text("Spelling"));

    auto* word = new QLabel;
    word->setObjectName(QStringLiteral("wordField"));
    word->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = word->font();
    bold.setBold(true);
    word->setFont(bold);
    auto* replacement = new QLineEdit;
    replacement->setObjectName(QStringLiteral("replacementField"));
    auto* guesses = new QListWidget;
    guesses->setObjectName(QStringLiteral("guessesList"));
    guesses->setMinimumHeight(guesses->fontMetrics().lineSpacing() * 7);
    auto* status = new QLabel;
    status->setObjectName(QStringLiteral("statusField"));
    // Two lines are reserved even for an empty status, so the window keeps its height when a short
    // message comes or goes.
    status->setMinimumHeight(status->fontMetrics().lineSpacing() * 2);

    auto* changeButton = new QPushButton(text("Change"));
    auto* findNextButton = new QPushButton(text("Find Next"));
    auto* ignoreButton = new QPushButton(text("Ignore"));
    auto* learnButton = new QPushButton(text("Learn"));
    for (QPushButton* button : {changeButton, findNextButton, ignoreButton, learnButton})
        button->setAutoDefault(false);
    changeButton->setDefault(true);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(text("Misspelled word:")), 0, 0, Qt::AlignRight);
    fields->addWidget(word, 0, 1);
    fields->addWidget(new QLabel(text("Change to:")), 1, 0, Qt::AlignRight);
    fields->addWidget(replacement, 1, 1);
    fields->addWidget(new QLabel(text("Guesses:")), 2, 0, Qt::AlignRight | Qt::AlignTop);
    fields->addWidget(guesses, 2, 1);
    fields->setColumnMinimumWidth(1, 240);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {changeButton, findNextButton, ignoreButton, learnButton})
        buttons->addWidget(button);
    buttons->addStretch();

    auto* body = new QHBoxLayout;
    body->addLayout(fields);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(panel.get());
    layout->addLayout(body);
    layout->addWidget(status);
    // The window takes the size its layout asks for and cannot be resized by hand. The minimum
    // sizes above therefore set how small it gets.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_wordField = word;
    m_replacementField = replacement;
    m_guessesList = guesses;
    m_statusField = status;
    m_changeButton = changeButton;
    m_findNextButton = findNextButton;
    m_ignoreButton = ignoreButton;
    m_learnButton = learnButton;

    connect(changeButton, &QPushButton::clicked, this, [this] { change(); });
    connect(findNextButton, &QPushButton::clicked, this, [this] { findNext(); });
    connect(ignoreButton, &QPushButton::clicked, this, [this] { ignore(); });
    connect(learnButton, &QPushButton::clicked, this, [this] { learn(); });
    // Qt lets a default button answer Return only inside a QDialog, and this window is a plain
    // QWidget, so Return in the field needs a connection of its own.
    connect(replacement, &QLineEdit::returnPressed, this, [this] { change(); });
    // This also fires when showWord() or showNoWord() sets the field. Both have stored m_word by
    // then, so the buttons are judged by the new word and not the old one.
    connect(replacement, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(guesses, &QListWidget::currentTextChanged, this, [this](const QString& guess) {
        // The text is empty when the list loses its current item, as when it is cleared, and that
        // must not wipe the replacement. The second test keeps the "No Guesses Found" line out of
        // the field, since it is in the list but not in m_guesses.
        if (!guess.isEmpty() && m_guesses.contains(guess))
            m_replacementField->setText(guess);
    });
    connect(guesses, &QListWidget::itemDoubleClicked, this, [this] { change(); });
    panel->installEventFilter(this);
    // Where the find panel first shows too, clear of the notes near the board's corner.
    SharedPanelWindow::centerOnScreen(*panel);
    // The follower gets the plain pointer before ownership moves to m_panel; the move leaves the
    // widget at the same address, so the pointer stays good.
    m_window = std::make_unique<SharedPanelWindow>(panel.get());
    m_panel = std::move(panel);
    // Has to come after m_panel is set, because showNoWord() leaves the controls alone without it.
    // It starts the panel with no word and with Change, Ignore and Learn disabled.
    showNoWord(QString());
}

bool NoteEditorSpellingPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Back in the panel after working in the note: what it shows may be out of date.
    if (watched == m_panel.get() && event->type() == QEvent::WindowActivate) {
        TDRNoteEditor* target = editor();
        // When the editor still holds the shown word nothing is touched, so a replacement the user
        // has half typed survives a trip to another window.
        if (!target || !holdsShownWord(*target)) {
            // A misspelt selection is taken over, but no search is started: findNext() would move
            // the selection in the note merely because the panel was activated.
            if (target && target->selectionIsMisspelledWord())
                showWord(*target, noteEditorSelectedRange(*target));
            else
                showNoWord(QString());
        }
    }
    // The event is only observed; the base class answers false, so the panel still gets it.
    return QObject::eventFilter(watched, event);
}

} // namespace tdr

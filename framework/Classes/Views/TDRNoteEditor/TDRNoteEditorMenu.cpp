// The rows of the note editor's contextual menu and the QMenu made of them.
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorMenu.h"

#include "Classes/Localization/TDRLocalize.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Extensions/GraphemeClusters.h"
#include "Extensions/LinkUtilities.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/MenuItem.h"
#include "Platform/SpellChecker.h"
#include "Platform/TextAttributes.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>

namespace tdr {

namespace {

using Item = NoteEditorMenuItem;

// The title goes through TDRLocalize::string here, so a caller passes the unlocalised text. An
// empty action makes a row that addItems shows disabled, and the tag travels with the row to the
// QAction.
Item command(const QString& title, const QString& action, int tag = 0)
{
    return Item{Item::Kind::command, TDRLocalize::string(title), action, tag, {}, {}};
}

Item separator() { return Item{Item::Kind::separator, {}, {}, 0, {}, {}}; }

Item submenu(const QString& title, QList<Item> items)
{
    return Item{Item::Kind::submenu, TDRLocalize::string(title), {}, 0, {}, std::move(items)};
}

constexpr qsizetype lookUpTitleLength = 24;

// The link at `index` and the longest stretch around it holding the same link, over the whole
// text. A paragraph break holds no link.
std::optional<TextLink> linkAt(const QTextDocument& document, qsizetype index, NSRange& effectiveRange)
{
    // One stretch of text in a single character format, or the break that ends a paragraph.
    struct Run {
        NSRange range;
        std::optional<TextLink> link;
    };
    // The runs follow the text in order, each block's fragments and then its break, so neighbours
    // in this list are neighbours in the text. The two walks below depend on that.
    QList<Run> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (piece.isValid())
                runs.append({NSRange{piece.position(), piece.length()}, fromCharFormat(piece.charFormat()).link});
        }
        // A block's length counts its paragraph break, so the break is its last position. A block
        // at 10 of length 6 has its text at 10 to 14 and its break at 15. Holding no link, the
        // break stops both walks, and a link carried over two paragraphs counts as two stretches.
        runs.append({NSRange{block.position() + block.length() - 1, 1}, std::nullopt});
    }
    // An index past the last run finds nothing. The function then returns early, as it does for a
    // run without a link, and `effectiveRange` keeps the caller's value.
    const auto at = std::find_if(runs.cbegin(), runs.cend(), [&](const Run& run) { return run.range.contains(index); });
    if (at == runs.cend() || !at->link)
        return std::nullopt;
    // Any change of format splits a fragment, so a link with one bold word is several runs, which
    // are joined again here. With runs {4,3} and {7,5} holding the same link and index 4, `first`
    // is {4,3}, `last` is {7,5} and the range becomes {4,8}.
    auto first = at;
    while (first != runs.cbegin() && std::prev(first)->link == at->link)
        --first;
    auto last = at;
    // The end is tested before the neighbour is read, because `cend()` must not be dereferenced.
    while (std::next(last) != runs.cend() && std::next(last)->link == at->link)
        ++last;
    effectiveRange = NSRange{first->range.location, last->range.max() - first->range.location};
    return at->link;
}

// Rows 1 to 17: links, an address, or spelling and grammar.
void appendContextSection(QList<Item>& menu, TDRNoteEditor& editor, const QString& text, NSRange selection)
{
    // Stays not found unless linkAt finds a link, which is why `link` is tested before the ranges
    // are compared below.
    NSRange linkRange = notFoundRange();
    const std::optional<TextLink> link = linkAt(*editor.document(), selection.location, linkRange);
    const QString selectedText = text.mid(selection.location, selection.length);
    // Only a selection covering the link from end to end gets the link rows. One character more or
    // less falls through to the address and spelling tests. The return keeps the spelling and
    // grammar rows out of a link's menu.
    if (link && std::holds_alternative<QUrl>(*link) && linkRange == selection) {
        menu << command(QStringLiteral("Open Link"), "openSelectedLinkFromContextualMenu:")
             << command(QStringLiteral("Copy Link"), "copyLinkFromContextualMenu:")
             << command(QStringLiteral("Edit Link"), "orderFrontLinkPanel:")
             << command(QStringLiteral("Remove Link"), "unlink:") << separator();
        return;
    }
    if (isURL(selectedText)) {
        menu << command(QStringLiteral("Open URL"), "openSelectedTextAsLinkFromContextualMenu:")
             << command(QStringLiteral("Make Link"), "makeSelectedTextLinkFromContextualMenu:");
        return;
    }

    SpellChecker& checker = SpellChecker::shared();
    const qint64 tag = editor.spellCheckerDocumentTag();
    if (editor.selectionIsMisspelledWord()) {
        const QStringList guesses = checker.guesses(selectedText);
        if (guesses.isEmpty()) {
            // The empty action makes this a disabled line of information rather than a command.
            menu << command(QStringLiteral("No Guesses Found"), {});
        } else {
            for (const QString& guess : guesses)
                menu << command(guess, "changeSelectedSpellingFromContextualMenu:");
        }
        menu << separator() << command(QStringLiteral("Ignore Spelling"), "ignoreSelectedSpellingFromContextualMenu:")
             << command(QStringLiteral("Learn Spelling"), "learnSelectedSpellingFromContextualMenu:") << separator();
    } else if (!selectedText.isEmpty() && checker.hasLearnedWord(selectedText)) {
        menu << command(QStringLiteral("Unlearn Spelling"), "unlearnSelectedSpellingFromContextualMenu:") << separator();
    }
    // Stands outside the spelling branches, so a grammar row can follow the rows of a misspelt or
    // a learned word, or appear alone.
    if (checker.checkGrammar(text, selection, tag).length > 0)
        menu << command(QStringLiteral("Ignore Grammar"), "ignoreSelectedSpellingFromContextualMenu:") << separator();
}

} // namespace

QString lookUpMenuItemTitle(const QString& lookUpString)
{
    // The boundaries include the start and the end of the string, so there is one more of them
    // than there are characters. Thirty plain letters give 31 boundaries, 30 exceeds 24, and the
    // cut falls at boundary 24. Ten letters are shown whole. Cutting at a boundary never splits a
    // surrogate pair or a letter from its combining accent.
    const QList<qsizetype> boundaries = graphemeBoundaries(lookUpString);
    const qsizetype shown = boundaries.size() - 1 > lookUpTitleLength ? boundaries.at(lookUpTitleLength)
                                                                       : lookUpString.size();
    // Only the fixed prefix is localised; the note's own text is added afterwards and is not used
    // as a key.
    return TDRLocalize::string(QStringLiteral("Look Up ")) + QLatin1Char('"') + lookUpString.left(shown)
        + QLatin1String("...\"");
}

// Rows are gathered from top to bottom and no QMenu is touched. The editor is not const because
// asking about spelling may create its spell checker tag.
QList<NoteEditorMenuItem> noteEditorMenuItems(TDRNoteEditor& editor, bool canvasIsEditable, bool canvasIsRichText)
{
    QList<Item> menu;
    const QString text = noteEditorString(editor);
    const NSRange selection = noteEditorSelectedRange(editor);

    // An insertion point gets no context section, and the location test keeps a selection starting
    // at or past the end of the text out of it.
    if (selection.length >= 1 && selection.location < text.size())
        appendContextSection(menu, editor, text, selection);

    if (selection.length >= 1) {
        const std::optional<QString> lookUp = editor.lookUpString();
        if (lookUp && !lookUp->isEmpty()) {
            Item item = command(QStringLiteral("Look Up "), "lookUpSelectedRangeInPopover:");
            // Set after `command` because that function localises whatever title it is given, and
            // this one already holds localised text and a piece of the note.
            item.title = lookUpMenuItemTitle(*lookUp);
            menu << item << separator();
        }
    }

    // When the canvas is not editable the changing commands are left out, not disabled. Copy stays
    // in either case.
    if (canvasIsEditable)
        menu << command(QStringLiteral("Cut"), "cut:");
    menu << command(QStringLiteral("Copy"), "copy:");
    if (canvasIsEditable)
        menu << command(QStringLiteral("Paste"), "paste:")
             << command(QStringLiteral("Insert Date and Time"), "insertDateAndTime");
    menu << separator();

    if (canvasIsEditable)
        menu << submenu(QStringLiteral("Spelling and Grammar"),
                        {command(QStringLiteral("Show Spelling and Grammar"), "showGuessPanel:"),
                         command(QStringLiteral("Check Document Now"), "checkSpelling:")});
    // Bold and Italic send the same action, so the tag is what tells them apart.
    if (canvasIsRichText && canvasIsEditable)
        menu << submenu(QStringLiteral("Font"), {command(QStringLiteral("Bold"), "changeFontTrait:", 2),
                                                 command(QStringLiteral("Italic"), "changeFontTrait:", 1),
                                                 command(QStringLiteral("Underline"), "underline:"),
                                                 command(QStringLiteral("Strikethrough"), "strikethrough:")});
    menu << submenu(QStringLiteral("Speech"), {command(QStringLiteral("Start Speaking"), "startSpeaking:"),
                                               command(QStringLiteral("Stop Speaking"), "stopSpeaking:")});
    menu << submenu(QStringLiteral("Writing Tools"),
                    {command(QStringLiteral("Look Up in Dictionary and Thesaurus"), "lookUpSelectedRangeInDictionary:"),
                     separator(), command(QStringLiteral("Look Up in Spotlight"), "lookUpSelectedRangeInSpotlight:"),
                     command(QStringLiteral("Look Up in Google"), "lookUpSelectedRangeInGoogle:"),
                     command(QStringLiteral("Look Up in Wikipedia"), "lookUpSelectedRangeInWikipedia:")});

    // With no selection this is the editor's whole text. A selection of nothing but white space
    // gives an empty string, and the Share submenu is then left out.
    const std::optional<QString> shared = editor.stringForSharingServices();
    if (shared && !shared->isEmpty()) {
        QList<Item> services;
        const bool email = TDRNoteEditor::canShare(0, *shared);
        const bool message = TDRNoteEditor::canShare(1, *shared);
        if (email) {
            Item item = command(QStringLiteral("Email"), "shareSelectedText:", 0);
            item.iconName = QStringLiteral("mail-message-new");
            services << item;
        }
        if (message) {
            Item item = command(QStringLiteral("Message"), "shareSelectedText:", 1);
            item.iconName = QStringLiteral("mail-send");
            services << item;
        }
        // The separator is added together with the submenu, so the menu does not end in a bare
        // line when there is no service to offer.
        if (!services.isEmpty())
            menu << separator() << submenu(QStringLiteral("Share"), services);
    }
    return menu;
}

namespace {

// Titles are shown as they read: an '&' of a guess or of note text marks no shortcut key.
QString menuText(const QString& title)
{
    QString text = title;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Calls itself for submenus, to whatever depth the rows have. Each menu made by `addMenu` belongs
// to its parent menu, so deleting the top one deletes them all.
void addItems(QMenu& menu, TDRNoteEditor& editor, const QList<Item>& items)
{
    for (const Item& item : items) {
        switch (item.kind) {
        case Item::Kind::separator:
            menu.addSeparator();
            break;
        case Item::Kind::submenu:
            addItems(*menu.addMenu(menuText(item.title)), editor, item.items);
            break;
        case Item::Kind::command: {
            QAction* action = menu.addAction(menuText(item.title));
            if (!item.iconName.isEmpty())
                action->setIcon(QIcon::fromTheme(item.iconName));
            setMenuItemTag(*action, item.tag);
            // The title is kept apart from the action's text, in which menuText has doubled each
            // '&'. A guess "R&D" shows from the text "R&&D" but is stored here as "R&D".
            setMenuItemTitle(*action, item.title);
            // Leaves before the connection is made, so a row without an action can do nothing.
            if (item.action.isEmpty()) {
                action->setEnabled(false);
                break;
            }
            setMenuItemAction(*action, item.action);
            // Made from the QAction, so the tag, title and action must be stored on it first. It
            // is a local copy because validation writes the item's state into it, and the tick
            // below is read from there.
            ValidatedUserInterfaceItem validated = validatedItem(*action);
            bool hasCheckMark = false;
            action->setEnabled(validateNoteEditorItem(editor, validated, &hasCheckMark));
            if (hasCheckMark) {
                action->setCheckable(true);
                action->setChecked(validated.state == ValidatedUserInterfaceItem::State::on);
            }
            // Aimed at this editor alone, never at whatever has the focus when the item is chosen.
            QObject::connect(action, &QAction::triggered, &editor, [target = QPointer<TDRNoteEditor>(&editor), action]() {
                // The item is made afresh from the QAction when it is chosen, not kept from
                // validation. The guarded pointer is null once the editor is gone.
                if (target)
                    performNoteEditorAction(*target, validatedItem(*action));
            });
            break;
        }
        }
    }
}

} // namespace

// Items are enabled and ticked once, while the menu is built, so build it just before showing it.
// The menu has no parent yet and belongs to the caller.
std::unique_ptr<QMenu> makeNoteEditorMenu(TDRNoteEditor& editor, const QList<NoteEditorMenuItem>& items)
{
    auto menu = std::make_unique<QMenu>();
    addItems(*menu, editor, items);
    return menu;
}

} // namespace tdr

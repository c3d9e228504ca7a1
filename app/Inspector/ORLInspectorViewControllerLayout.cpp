// The inspector's sections: collapsing and expanding them, and the heights of the content and of
// the note styles body.
#include "Inspector/ORLInspectorViewController.h"

#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Controls/HXBackgroundViews.h"
#include "Inspector/ORLStylesInspectorViewController.h"
#include "MainWindow/ORLMainWindowController.h"

#include <QScrollArea>
#include <cmath>
#include <QToolButton>

namespace tdr {

namespace {

// Brackets moves of the styles body so the table does not ask for a height meanwhile.
class IgnoringStylesFrames {
public:
    // With applies false, or without a styles controller, the guard holds null and does nothing,
    // so callers can declare it unconditionally.
    IgnoringStylesFrames(ORLStylesInspectorViewController* styles, bool applies)
        : m_styles(applies ? styles : nullptr)
    {
        if (m_styles)
            m_styles->setIgnoresStylesTableFrameChanges(true);
    }
    // Clears the flag instead of restoring an earlier value, so two active guards must not
    // overlap: the inner one would end the protection of the outer.
    ~IgnoringStylesFrames()
    {
        if (m_styles)
            m_styles->setIgnoresStylesTableFrameChanges(false);
    }
    // A copy would clear the flag at its own end, while the original still needs it.
    IgnoringStylesFrames(const IgnoringStylesFrames&) = delete;
    IgnoringStylesFrames& operator=(const IgnoringStylesFrames&) = delete;

private:
    ORLStylesInspectorViewController* m_styles;
};

// The settings' flag of a section, written or read.
void writeFlag(InterfaceUISettings& settings, ORLInspectorViewController::Section section, bool collapsed)
{
    switch (section) {
    case ORLInspectorViewController::Section::noteFormat:
        settings.setCollapseNoteFormatOptions(collapsed);
        break;
    case ORLInspectorViewController::Section::noteStyles:
        settings.setCollapseNoteStyles(collapsed);
        break;
    case ORLInspectorViewController::Section::documentSettings:
        settings.setCollapseDocumentSettings(collapsed);
        break;
    }
}

bool readFlag(const InterfaceUISettings& settings, ORLInspectorViewController::Section section)
{
    switch (section) {
    case ORLInspectorViewController::Section::noteFormat:
        return settings.collapseNoteFormatOptions();
    case ORLInspectorViewController::Section::noteStyles:
        return settings.collapseNoteStyles();
    case ORLInspectorViewController::Section::documentSettings:
        return settings.collapseDocumentSettings();
    }
    return false;
}

} // namespace

void ORLInspectorViewController::setCollapsed(Section section, bool collapsed)
{
    // The section's value is both its index in m_collapsed and its place from top to bottom, so
    // reordering the enumeration would change the layout arithmetic below.
    const std::size_t index = std::size_t(section);
    if (collapsed == m_collapsed[index])
        return;
    // The settings hold the flag; the branch is the one they give back.
    bool shown = collapsed;
    const std::shared_ptr<TDRDataManager> manager =
        m_mainWindowController ? m_mainWindowController->dataManager() : nullptr;
    if (manager) {
        writeFlag(*manager->interfaceUISettings(), section, collapsed);
        shown = readFlag(*manager->interfaceUISettings(), section);
    }
    m_collapsed[index] = shown;
    if (!m_view) {
        // Laid out as stored when the view is made.
        return;
    }
    QWidget* sectionBody = body(section);
    // The same height serves both directions: a body of 120 moves the later sections up by 120
    // when it collapses and down by 120 when it expands. A collapsed body keeps its size, so it
    // can still be read here.
    const int h = sectionBody->height();
    const bool isStyles = section == Section::noteStyles;
    const bool isLast = section == Section::documentSettings;
    TZInspectorBarView* nextHeader = isLast ? nullptr : header(Section(index + 1));
    // Everything below the section: the later headers, and their bodies while expanded.
    auto moveBelow = [&](int dy) {
        for (std::size_t later = index + 1; later < 3; ++later) {
            const Section next = Section(later);
            // Only sections after the changed one are visited, so this guard never overlaps the
            // one around the branch below.
            const IgnoringStylesFrames ignoring(m_stylesController.get(), next == Section::noteStyles);
            header(next)->move(header(next)->x(), header(next)->y() + dy);
            // A collapsed body has no place in the content view; it is positioned from its header
            // when it is expanded.
            if (!m_collapsed[later])
                body(next)->move(body(next)->x(), body(next)->y() + dy);
        }
    };
    {
        const IgnoringStylesFrames ignoring(m_stylesController.get(), isStyles);
        if (shown) {
            sectionBody->hide();
            // Until it is expanded again the body has no Qt parent, so the content view neither
            // shows nor deletes it.
            sectionBody->setParent(nullptr);
            moveBelow(-h);
            if (nextHeader)
                nextHeader->setHasTopBorder(false);
            updateInspectorContentHeight();
        } else {
            // The content grows before the later sections move down, and in the other branch it
            // shrinks after they have moved up, so they stay within it. The sum is already right
            // because m_collapsed was updated above.
            updateInspectorContentHeight();
            moveBelow(h);
            if (nextHeader)
                nextHeader->setHasTopBorder(true);
            const TZInspectorBarView* own = header(section);
            sectionBody->setParent(m_controls.inspectorContentView);
            sectionBody->setGeometry(0, own->y() + own->height(), sectionBody->width(), h);
            sectionBody->show();
        }
    }
    // Runs after the guard above has ended, since updateStylesPaneHeight() sets up its own.
    if (!shown && isStyles)
        updateStylesPaneHeight();
    disclosure(section)->setChecked(!shown);
    disclosure(section)->setArrowType(shown ? Qt::RightArrow : Qt::DownArrow);
}

void ORLInspectorViewController::updateInspectorContentHeight()
{
    if (!m_view)
        return;
    // With headers of 24 each, and bodies of 200, 300 and 150 of which the second is collapsed,
    // the total is 72 + 200 + 150 = 422.
    int total = 0;
    for (std::size_t index = 0; index < 3; ++index) {
        total += header(Section(index))->height();
        if (!m_collapsed[index])
            total += body(Section(index))->height();
    }
    Controls& c = m_controls;
    c.inspectorContentView->resize(c.inspectorContentView->width(), total);
    c.documentView->resize(c.documentView->width(), total);
}

void ORLInspectorViewController::updateStylesPaneHeight()
{
    if (!m_view || !m_stylesController)
        return;
    Controls& c = m_controls;
    QWidget* styles = c.noteStylesView;
    {
        const IgnoringStylesFrames ignoring(m_stylesController.get(), true);
        // The width is set before the height is requested, so the table is measured at the width
        // it will have.
        styles->resize(c.inspectorContentView->width(), styles->height());
        const int required = int(std::ceil(m_stylesController->requiredHeight()));
        // Negative when the table shrinks. A required 210.2 is rounded up to 211, so from a height
        // of 200 the document settings move down by 11.
        const int d = required - styles->height();
        // Collapsed styles take up no room, so nothing below moves. Their height is still updated
        // afterwards, and setCollapsed() reads it as the distance to move when they expand.
        if (!isNoteStylesCollapsed()) {
            c.docSettingsHeaderView->move(0, c.docSettingsHeaderView->y() + d);
            if (!isDocumentSettingsCollapsed())
                c.documentStyleView->move(0, c.documentStyleView->y() + d);
        }
        // It grows or shrinks downwards from its top edge, also while collapsed.
        styles->setGeometry(styles->x(), styles->y(), styles->width(), required);
    }
    // Comes last because it adds up the heights just set.
    updateInspectorContentHeight();
}

} // namespace tdr

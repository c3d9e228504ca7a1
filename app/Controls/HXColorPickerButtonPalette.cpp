// The colour picker button's palette: its content, showing and hiding it.
#include "Controls/HXColorPickerButton.h"

#include "Controls/HXHighlightedButton.h"
#include "Controls/HXColorPanelAdditions.h"
#include "Support/AppLocalize.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QWindow>

namespace tdr {

namespace {

constexpr int paletteWidth = 169;
constexpr int fullHeight = 189;
constexpr int rowHeight = 19;

// Hides with the palette: the button hears of it, however the popup went away.
class PaletteHideWatcher final : public QObject {
public:
    PaletteHideWatcher(QObject* parent, std::function<void()> didHide) : QObject(parent), m_didHide(std::move(didHide))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The watcher is a child of the widget it watches, so the two are deleted together and
        // parent() identifies the palette.
        if (event->type() == QEvent::Hide && watched == parent())
            m_didHide();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_didHide;
};

} // namespace

QWidget* HXColorPickerButton::colorPaletteHolderView(const std::optional<std::vector<Color>>& givenSwatches) const
{
    // The views and the button's action need a non-const target. They keep calling this object, so
    // the content must not outlive it.
    auto* self = const_cast<HXColorPickerButton*>(this);
    const std::vector<Color> swatches =
        givenSwatches ? *givenSwatches : hx::userSwatchColors().value_or(std::vector<Color>());
    const int swatchHeight = int(HXSwatchColorPickerView::defaultFrameFor(swatches.size()).height());
    const bool hasRow = !m_colors.empty();
    // Without swatches the row ends at 27 + 138 + 18 = 183, which leaves 6 above it in 189.
    // Without a row the grid ends at 164, again 6 below the top of 170.
    const int height = fullHeight - (hasRow ? 0 : rowHeight) + (swatches.empty() ? 0 : swatchHeight + 1);

    // The frames measured from the bottom, turned to Qt's top-down ones.
    auto place = [height](QWidget* view, int x, int bottomUpY, int w, int h) {
        // Example: in a palette 189 high, "Show Colors..." sits 5 from the bottom and is 21 high,
        // so its top is at 189 - 5 - 21 = 163.
        view->setGeometry(x, height - bottomUpY - h, w, h);
    };
    // Created without a parent, so the caller owns it.
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("colorPaletteHolderView"));
    content->setFixedSize(paletteWidth, height);

    auto* showColors = new HXHighlightedButton(content);
    showColors->setObjectName(QStringLiteral("showColorsButton"));
    showColors->setTitle(appLocalized("Show Colors..."));
    showColors->setIcon(QIcon(QStringLiteral(":/tandrel/controls/cp-showColors.svg")));
    showColors->setTag(otherColorTag);
    showColors->setAction([self](HXHighlightedButton& sender) { self->showColorPanelFromPalette(&sender); });
    place(showColors, 0, 5, paletteWidth, 21);

    int paletteY = 27;
    if (!swatches.empty()) {
        auto* swatchView = new HXSwatchColorPickerView(swatches, content);
        swatchView->setDelegate(self);
        place(swatchView, 3, 27, 163, swatchHeight);
        // Swatches push the grid and the row up by their height and a one-point gap.
        paletteY = 27 + swatchHeight + 1;
    }
    auto* grid = new HXColorPickerView(content);
    grid->setDelegate(self);
    place(grid, 3, paletteY, 163, 137);
    if (hasRow) {
        auto* row = new HXColorPickerRowView(content);
        row->setDelegate(self);
        place(row, 3, paletteY + 138, 163, 18);
        row->setColors(m_colors);
    }
    return content;
}

bool HXColorPickerButton::isShowingColorPalette() const { return m_palette && m_palette->isVisible(); }

QWidget* HXColorPickerButton::paletteWindow() const { return isShowingColorPalette() ? m_palette.data() : nullptr; }

// The palette can go away through this call or by closing itself as a popup. Both ways clear
// m_palette before paletteDidHide, so the focus is given back once per showing.
void HXColorPickerButton::setShowsColorPalette(bool shows)
{
    if (!shows) {
        // Disabling hides too, so no enabled test here.
        if (m_palette) {
            QWidget* palette = m_palette.data();
            // Has to come before close(), which sends the hide event straight away. The watcher
            // then finds that m_palette is no longer its content and does nothing.
            m_palette.clear();
            palette->close();
            // A pick reaches this from inside one of the palette's own views, so the deletion
            // waits until that call has returned.
            palette->deleteLater();
            paletteDidHide();
        }
        return;
    }
    if (!window() || !isEnabled() || isShowingColorPalette())
        return;
    QWidget* content = colorPaletteHolderView();
    if (!content)
        return;
    // Noted before the popup is shown, because showing it can move the focus.
    if (QWidget* focused = QApplication::focusWidget())
        m_firstResponder = focused;
    // A popup closes itself on a press outside it, without passing through this method; the
    // watcher below catches that case.
    content->setWindowFlags(Qt::Popup);
    content->installEventFilter(new PaletteHideWatcher(content, [this, content] {
        if (m_palette == content) {
            m_palette.clear();
            content->deleteLater();
            paletteDidHide();
        }
    }));
    // Set before show(), so that the watcher and the window test already recognise this palette.
    m_palette = content;
    m_loadingPopover = true;
    // Under the button, centred on it, kept on its screen.
    QPoint at = mapToGlobal(QPoint(width() / 2 - content->width() / 2, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        // std::clamp needs its upper bound not to be below the lower one; the inner max ensures
        // that on a screen narrower than the palette.
        at.setX(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() - content->width())));
        // Too low to fit, the palette goes above the button. Example: with the button's top at
        // 700, a height of 22 and a screen bottom of 799, a palette of 189 would reach 911, so it
        // moves to 700 - 189 = 511.
        if (at.y() + content->height() > available.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - content->height());
    }
    content->move(at);
    content->show();
    m_loadingPopover = false;
}

void HXColorPickerButton::paletteDidHide()
{
    // Taken out and cleared before setFocus, whose handlers might show the palette again and store
    // a new widget. The pointer is null if the widget was deleted meanwhile.
    const QPointer<QWidget> previous = m_firstResponder;
    m_firstResponder.clear();
    // A widget now in another window is left alone, so closing the palette does not pull the focus
    // there.
    if (previous && previous->window() == window())
        previous->setFocus(Qt::PopupFocusReason);
}

void HXColorPickerButton::watchWindowActivation(bool watch)
{
    // Dropping the old connection first keeps a repeated call from connecting twice; on the first
    // call there is nothing to drop.
    QObject::disconnect(m_focusWindowConnection);
    if (!watch)
        return;
    // Any other window becoming active closes the palette; the palette's own and the button's
    // window taking the focus back do not.
    m_focusWindowConnection = connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        if (!m_palette || m_loadingPopover)
            return;
        const QWidget* own = window();
        // A null window means that none of the application's windows has the focus any more, and
        // this closes the palette too.
        if (focused && ((m_palette->windowHandle() == focused) || (own && own->windowHandle() == focused)))
            return;
        hidePalette();
    });
}

} // namespace tdr

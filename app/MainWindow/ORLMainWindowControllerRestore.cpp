// Restoring a board's interface: from the settings read with its file, or, for a new board, from
// the preferences; then the display settings go to the canvas in both cases.
#include "MainWindow/ORLMainWindowController.h"

#include "Classes/Coordinator/TDRCoordinatorConstants.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/SavedWindowFrame.h"
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Extensions/Archivable.h"
#include "Extensions/PointStrings.h"
#include "Extensions/VariantUtilities.h"
#include "Inspector/ORLInspectorViewController.h"
#include "MainWindow/ORLFooterView.h"
#include "MainWindow/RestoredWindowScreen.h"
#include "MainWindow/TZContentView.h"
#include "Platform/IndexSet.h"
#include "Platform/TextAttributes.h"

#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace tdr {

namespace {

// The entry's number when it is one above 0 (and finite); none otherwise.
std::optional<double> positiveNumber(const QVariantMap& settings, const QString& key)
{
    // QVariantMap::value gives an invalid variant for a missing key, so an absent entry ends here
    // together with one that isn't a number.
    const QVariant value = settings.value(key);
    if (!isNumber(value))
        return std::nullopt;
    const double number = value.toDouble();
    // The comparison alone would let infinity through, hence the finite check. Zero is refused as
    // well as negatives, so a stored scale of 0 leaves the canvas at the scale it has.
    if (!std::isfinite(number) || !(number > 0.0))
        return std::nullopt;
    return number;
}

// True only for an entry stored as a real bool: a number 1 or the string "true" reads as false,
// just as a missing key does. Where absent must differ from false, the callers use
// valueOfType<bool> instead.
bool flag(const QVariantMap& settings, const QString& key)
{
    const QVariant value = settings.value(key);
    return value.metaType() == QMetaType::fromType<bool>() && value.toBool();
}

// The type has to match exactly, with none of QVariant's conversions, so an entry of another type
// counts as missing rather than turning into a default-made T.
template <typename T>
std::optional<T> valueOfType(const QVariantMap& settings, const QString& key)
{
    const QVariant value = settings.value(key);
    if (value.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return value.value<T>();
}

template <typename T>
std::optional<T> archivedPreference(TDRPref::DefaultKey key)
{
    const std::optional<QByteArray> data = dataForTDRKey(TDRPref::defaults(), key);
    // A key never set and one holding empty data are treated alike, as no preference.
    if (!data || data->isEmpty())
        return std::nullopt;
    return unarchive<T>(*data);
}

} // namespace

// Both branches fill the same four locals, and the part after them applies these, so a saved board
// and a new one end the same way. A missing entry mostly leaves its setting as it stands, but
// those read through flag fall to false: move mode off, footer shown, text left to right. Without
// a canvas nothing is restored, the window's frame included.
void ORLMainWindowController::restoreUISettings(const std::optional<QVariantMap>& settings)
{
    TDRThoughtGroupView* canvas = m_thoughtGroupView.get();
    if (!canvas)
        return;
    std::optional<Color> backgroundColor;
    std::optional<QFont> font;
    std::optional<Color> textColor;
    bool rightToLeft = false;

    if (settings) {
        const QVariantMap& dictionary = *settings;
        if (flag(dictionary, QStringLiteral("UseLegacyDrawing")))
            canvas->setUses10_2CompatibilityTypesetterBehavior(true);
        // Only the width comes from the settings; the height the canvas already has is passed back
        // with it.
        if (const std::optional<double> padding = positiveNumber(dictionary, QStringLiteral("NoteXPadding")))
            canvas->setTextNotePadding(QSizeF(*padding, canvas->textNotePadding().height()));
        if (const std::optional<double> scale = positiveNumber(dictionary, QStringLiteral("ScaleFactor"))) {
            canvas->bridgedSetScaleFactor(*scale);
            if (QSlider* slider = scaleSlider()) {
                // The slider counts in whole percent, so a scale of 1.337 puts it at 134. Its
                // signals are blocked because that rounded value must not go out as if the user
                // had moved it.
                const QSignalBlocker blocker(slider);
                slider->setValue(int(std::lround(*scale * 100.0)));
            }
        }
        // An absent entry leaves the inspector as it is, where flag would have hidden it.
        if (const std::optional<bool> show = valueOfType<bool>(dictionary, QStringLiteral("ShowInspector")))
            setInspectorVisible(*show, false);
        if (ORLInspectorViewController* inspector = m_inspectorViewController.get()) {
            if (const std::optional<bool> collapse = valueOfType<bool>(dictionary, QStringLiteral("CollapseNoteFormatOptions")))
                inspector->setNoteFormatOptionsCollapsed(*collapse);
            if (const std::optional<bool> collapse = valueOfType<bool>(dictionary, QStringLiteral("CollapseNoteStyles")))
                inspector->setNoteStylesCollapsed(*collapse);
            if (const std::optional<bool> collapse = valueOfType<bool>(dictionary, QStringLiteral("CollapseDocumentSettings")))
                inspector->setDocumentSettingsCollapsed(*collapse);
        }
        // The frame comes before full screen, and the full-screen bit is added to the state rather
        // than replacing it, so a window maximised by restoreWindowFrame keeps that state
        // underneath.
        DocumentWindow* window = windowIfLoaded();
        if (window)
            restoreWindowFrame(*window, dictionary);
        if (flag(dictionary, QStringLiteral("FullScreen")) && window)
            window->setWindowState(window->windowState() | Qt::WindowFullScreen);
        // This has to follow the scale above, since restoreScrollPoint multiplies the point by the
        // canvas's scale.
        if (const std::optional<QString> text = valueOfType<QString>(dictionary, QStringLiteral("ScrollPoint"))) {
            m_scrollPointToRestore = pointFromString(*text);
            // While the window loads, once the board is laid out.
            if (!m_isLoadingWindow)
                restoreScrollPoint();
        }
        if (const std::optional<IndexSet> selection = valueOfType<IndexSet>(dictionary, QStringLiteral("Selection")))
            canvas->selectNoteIndexes(*selection, false);
        canvas->setArrowKeysMoveNotes(flag(dictionary, QStringLiteral("MoveMode")));
        updateMoveModeImageView();
        setShowsFooterView(!flag(dictionary, QStringLiteral("HideFooter")));
        backgroundColor = valueOfType<Color>(dictionary, TDRDataManager::ORLUISettingBackgroundColor());
        font = valueOfType<QFont>(dictionary, TDRDataManager::ORLUISettingDefaultFont());
        textColor = valueOfType<Color>(dictionary, TDRDataManager::ORLUISettingDefaultTextColor());
        rightToLeft = flag(dictionary, TDRDataManager::ORLUISettingRightToLeft());
    } else {
        using Key = TDRPref::DefaultKey;
        // A new board takes only these defaults, the text direction and the footer from the
        // preferences; scale, scroll point, selection and window frame aren't touched here.
        backgroundColor = archivedPreference<Color>(Key::defaultBackgroundColor);
        font = archivedPreference<QFont>(Key::defaultFont);
        textColor = archivedPreference<Color>(Key::defaultTextColor);
        rightToLeft = boolForTDRKey(TDRPref::defaults(), Key::usesRightToLeftTextAndInterface);
        if (m_inspectorViewController)
            m_inspectorViewController->setNoteStylesCollapsed(true);
        setShowsFooterView(!boolForTDRKey(TDRPref::defaults(), Key::hideFooterInNewDocs));
    }

    if (backgroundColor)
        applyBackgroundColor(*backgroundColor);
    if (font)
        m_defaultFont = font;
    if (textColor)
        m_defaultTextColor = textColor;
    // Built from the members, not from the locals, so a default held from before still reaches the
    // canvas when this restore found none.
    TextAttributes attributes;
    if (m_defaultFont)
        attributes.font = *m_defaultFont;
    if (m_defaultTextColor)
        attributes.foregroundColor = *m_defaultTextColor;
    canvas->setDefaultNoteAttributes(attributes);
    m_usesRightToLeftTextDirection = rightToLeft;
    canvas->setUsesRightToLeftTextDirection(rightToLeft);
    // The reload comes after the canvas has its default attributes and direction, and the
    // notification after that, so observers asking this controller find the new values.
    reloadBoard();
    NotificationCenter::defaultCenter().post(TDRCoordinatorConstants::mainWindowDidChangeDefaultFontNotificationName,
                                             static_cast<const void*>(this));
}

void ORLMainWindowController::restoreWindowFrame(DocumentWindow& window, const QVariantMap& settings)
{
    // Stays empty when the entry is missing, isn't a string or can't be read as a frame. Fractions
    // are rounded outwards: a frame at 10.5 and 100 wide becomes one at 10 and 101 wide.
    std::optional<QRect> frame;
    if (const std::optional<QString> text = valueOfType<QString>(settings, QStringLiteral("WindowFrame")))
        if (const std::optional<QRectF> saved = savedFrame(*text))
            frame = saved->toAlignedRect();
    // A window that wasn't maximised just takes its saved frame, or stays where it is without one.
    if (!flag(settings, QStringLiteral("Maximized"))) {
        if (frame)
            window.setGeometry(*frame);
        return;
    }
    // Maximised on the screen it was on, the frame from before on that screen too, so that
    // un-maximising gives the frame the user had there.
    if (const QScreen* screen = screenForRestoredWindow(valueOfType<QString>(settings, QStringLiteral("WindowScreen"))))
        frame = frameKeptOnArea(frame.value_or(window.geometry()), screen->availableGeometry());
    // Geometry goes first: set after the state, it would act on the maximised window instead of
    // giving the frame to return to. If no screen was found, the saved frame is used as it is.
    if (frame)
        window.setGeometry(*frame);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

// Needs the canvas to exist; restoreUISettings has already returned if it doesn't. The chrome is
// coloured before the notification, so observers find canvas and surroundings in agreement.
void ORLMainWindowController::applyBackgroundColor(const Color& color)
{
    m_thoughtGroupView->setBackgroundColor(color);
    applyBackgroundColorToChrome(color);
    NotificationCenter::defaultCenter().post(ORLMainWindowDidChangeBackgroundColorNotification,
                                             static_cast<const void*>(this));
}

void ORLMainWindowController::applyBackgroundColorToChrome(const Color& color)
{
    if (m_scrollView) {
        // What shows around a board smaller than the view.
        QPalette palette = m_scrollView->viewport()->palette();
        // Set on a copy of the viewport's own palette, so its other colours are kept.
        palette.setColor(QPalette::Window, color.toQColor());
        m_scrollView->viewport()->setPalette(palette);
        // Without this Qt doesn't fill the widget from its palette before painting.
        m_scrollView->viewport()->setAutoFillBackground(true);
    }
    if (m_footerView)
        m_footerView->setBoardBackgroundColor(color);
    if (m_contentView)
        m_contentView->setBoardBackgroundColor(color);
}

void ORLMainWindowController::restoreScrollPoint()
{
    if (!m_scrollPointToRestore || !m_scrollView || !m_thoughtGroupView)
        return;
    const double scale = m_thoughtGroupView->scaleFactor();
    m_scrollView->horizontalScrollBar()->setValue(int(std::lround(m_scrollPointToRestore->x() * scale)));
    m_scrollView->verticalScrollBar()->setValue(int(std::lround(m_scrollPointToRestore->y() * scale)));
    // Read back from the view rather than computed, so it is the position really reached after any
    // clamping.
    m_restoredScrollPosition = m_scrollView->scrollPosition();
}

} // namespace tdr

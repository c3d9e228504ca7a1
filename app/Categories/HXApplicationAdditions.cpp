/*
 * Judges dark mode from the current palette and reports palette changes through an event filter on
 * the application object, which lasts as long as the observation the caller holds.
 */
#include "Categories/HXApplicationAdditions.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace tdr::hx {

namespace {

class PaletteWatch final : public QObject, public AppearanceObservation {
public:
    explicit PaletteWatch(std::function<void()> changed) : m_changed(std::move(changed))
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An application-wide filter also sees events bound for other objects, hence the check of
        // the receiver.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange && m_changed)
            m_changed();
        return false;
    }

private:
    std::function<void()> m_changed;
};

} // namespace

bool usesDarkMode()
{
    // Lightness runs from 0 to 255: 127 is dark, 128 is not.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

std::unique_ptr<AppearanceObservation> addEffectiveAppearanceObserver(std::function<void()> changed)
{
    return std::make_unique<PaletteWatch>(std::move(changed));
}

} // namespace tdr::hx

/*
 * Gives the framework a refusal signal that a hook can replace, painter state saving that
 * tolerates having no painter, and a few shared constants.
 */
#include "Platform/Agnostic.h"

#include "Platform/GraphicsContext.h"

#include <QApplication>
#include <QMutex>
#include <QPainter>

namespace tdr {

namespace {
QMutex hookMutex;
// A local static is built on first use, so a hook can be set even during static initialisation
// elsewhere.
std::function<void()>& refusalHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

const QString Agnostic::formFeedCharacterString = QString(QChar(0x000C));
const QString Agnostic::fontFeatureTypeIdentifier = QStringLiteral("FontFeatureTypeIdentifier");
const QString Agnostic::fontFeatureSelectorIdentifier = QStringLiteral("FontFeatureSelectorIdentifier");
EdgeInsets Agnostic::zeroInsets{};

void Agnostic::refuseToComply()
{
    std::function<void()> hook;
    {
        // Copied under the lock but called outside it: the mutex is not recursive, and a hook that
        // sets another hook would deadlock.
        QMutexLocker lock(&hookMutex);
        hook = refusalHook();
    }
    if (hook) {
        hook();
        return;
    }
    // A process without widgets (a core or GUI application) has no beep of its own and stays silent.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

void Agnostic::setRefuseToComplyHook(std::function<void()> hook)
{
    QMutexLocker lock(&hookMutex);
    refusalHook() = std::move(hook);
}

void Agnostic::graphicsContextSave()
{
    if (QPainter* painter = GraphicsContext::current())
        painter->save();
}

void Agnostic::graphicsContextRestore()
{
    if (QPainter* painter = GraphicsContext::current())
        painter->restore();
}

bool Agnostic::equalEdgeInsets(const EdgeInsets& a, const EdgeInsets& b)
{
    // Compares exactly, without tolerance: 0.1 + 0.2 and 0.3 count as different.
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

} // namespace tdr

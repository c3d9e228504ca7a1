/*
 * Hands a link to the desktop, asking the user first unless its scheme is http, https or mailto.
 * open() completes an address without a scheme, drops an invalid one, then consults the
 * confirmation and the opener in that order. Both are replaceable functions shared by the whole
 * process.
 */
#include "Extensions/qt/LinkOpening.h"

#include "Platform/TDRLocalize.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>

namespace tdr {

namespace {

bool desktopOpen(const QUrl& address)
{
    return QDesktopServices::openUrl(address);
}

bool askUser(const QUrl& address)
{
    // A message box needs a QApplication; under a plainer application object the cast gives null,
    // which counts as a refusal.
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application)
        return false;
    const QString question = TDRLocalize::string(QStringLiteral("Open the link “%1”?"))
                                 .arg(address.toDisplayString());
    const QString detail = TDRLocalize::string(
        QStringLiteral("It is not a web or e-mail address, so it may open another program."));
    QMessageBox box(QMessageBox::Question, TDRLocalize::string(QStringLiteral("Open Link")), question,
                    QMessageBox::Open | QMessageBox::Cancel, QApplication::activeWindow());
    box.setInformativeText(detail);
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Open;
}

LinkOpening::Opener& opener()
{
    // Built on first use and returned by reference, so setOpener() assigns to the very function
    // open() calls.
    static LinkOpening::Opener current = desktopOpen;
    return current;
}

LinkOpening::Confirmation& confirmation()
{
    static LinkOpening::Confirmation current = askUser;
    return current;
}

} // namespace

QUrl LinkOpening::addressToOpen(const QUrl& link)
{
    if (!link.scheme().isEmpty())
        return link;
    const QString text = link.toString();
    // "someone@example.com" is an e-mail address, not a user at a web host.
    const qsizetype at = text.indexOf(u'@');
    // The "@" must follow some text with no slash before it: "example.com/@name" has one, so it
    // becomes an https address, as does "@name", where the index is 0.
    const bool isMail = at > 0 && !text.left(at).contains(u'/');
    return QUrl((isMail ? QStringLiteral("mailto:") : QStringLiteral("https://")) + text);
}

bool LinkOpening::opensWithoutAsking(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

bool LinkOpening::open(const QUrl& link)
{
    const QUrl address = addressToOpen(link);
    if (!address.isValid())
        return false;
    if (!opensWithoutAsking(address) && !confirmation()(address))
        return false;
    return opener()(address);
}

void LinkOpening::setOpener(Opener newOpener)
{
    // An empty function restores the default, so open() can call the result without checking it.
    opener() = newOpener ? std::move(newOpener) : Opener(desktopOpen);
}

void LinkOpening::setConfirmation(Confirmation newConfirmation)
{
    confirmation() = newConfirmation ? std::move(newConfirmation) : Confirmation(askUser);
}

} // namespace tdr

#include "Platform/PrintDialogFileCheck.h"

#include "Platform/RegularFileWriting.h"
#include "Platform/SimpleLogger.h"
#include "Platform/TDRLocalize.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QPrintDialog>

namespace tdr {

namespace {

// Qt's print dialog checks the output file (and asks before replacing one) in this slot, then
// accepts; a dialog without it is accepted directly.
constexpr const char* qtCheckingSlot = "_q_checkFields";
constexpr const char* qtCheckingSlotSignature = "_q_checkFields()";

} // namespace

bool mayPrintToFileNamed(const QString& name, QString* reason)
{
    if (name.isEmpty())
        return true;
    QStringList paths{QDir::current().absoluteFilePath(name)};
    if (QDir::isRelativePath(name))
        paths << QDir::homePath() + u'/' + name;
    for (const QString& path : paths) {
        if (!mayReplace(path, reason))
            return false;
    }
    return true;
}

bool checkPrintToFileBeforeOpening(QPrintDialog& dialog)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!buttons || !fileName) {
        logger.error(QStringLiteral("The print dialog's output file is not checked: its parts were not found"));
        return false;
    }
    const bool qtChecks = dialog.metaObject()->indexOfSlot(qtCheckingSlotSignature) >= 0;
    // Whatever Print was connected to runs after the check, never before it.
    QObject::disconnect(buttons, SIGNAL(accepted()), &dialog, nullptr);
    QPointer<QLineEdit> field(fileName);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, field, qtChecks] {
        // Qt asks the name only while the file printer is chosen, as is done here.
        QString reason;
        if (field && field->isEnabled() && !mayPrintToFileNamed(field->text(), &reason)) {
            QMessageBox::warning(
                &dialog, dialog.windowTitle(),
                TDRLocalize::string(QStringLiteral("%1.\nPlease choose a different file name.")).arg(reason));
            return;
        }
        if (qtChecks)
            QMetaObject::invokeMethod(&dialog, qtCheckingSlot, Qt::DirectConnection);
        else
            dialog.accept();
    });
    return true;
}

} // namespace tdr

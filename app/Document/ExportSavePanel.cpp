/*
 * Runs a save dialog that treats folders of one extension as single files. The accept button and a
 * package entered by double-click both end in accept(), which asks before replacing a package.
 * isPackage decides in each place; with no extension set it answers false, and the dialog behaves
 * as Qt's own.
 */
#include "Document/ExportSavePanel.h"

#include "Support/AppLocalize.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace tdr {

ExportSavePanel::ExportSavePanel(QWidget* parent, const QString& title) : QFileDialog(parent, title)
{
    // Set first: the name field and button box looked up by object name belong to Qt's own dialog,
    // not to a native one.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // After Qt has set the label for the new name or selection.
    const auto relabelLater = [this] { QTimer::singleShot(0, this, [this] { relabelAcceptButton(); }); };
    connect(this, &QFileDialog::currentChanged, this, relabelLater);
    connect(this, &QFileDialog::directoryEntered, this, relabelLater);
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) {
        if (!isPackage(folder))
            return;
        // Not looked into: opening a package chooses it, as opening a file does.
        const QFileInfo package(folder);
        // Steps back out: entering /docs/Notes.rtfd returns to /docs with Notes.rtfd as the name.
        // accept() waits for the event loop, so that Qt has finished entering the folder.
        setDirectory(package.absolutePath());
        selectFile(package.fileName());
        QTimer::singleShot(0, this, [this] { accept(); });
    });
    if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(name, &QLineEdit::textChanged, this, relabelLater);
}

void ExportSavePanel::setPackageExtension(const std::optional<QString>& extension)
{
    m_packageExtension = extension;
    relabelAcceptButton();
}

// A path that does not exist is no package, so a new name takes Qt's usual way. The suffix is what
// follows the last dot: with rtfd set, Notes.v2.RTFD matches.
bool ExportSavePanel::isPackage(const QString& path) const
{
    const QFileInfo info(path);
    return m_packageExtension && !path.isEmpty() && info.isDir()
           && info.suffix().compare(*m_packageExtension, Qt::CaseInsensitive) == 0;
}

void ExportSavePanel::accept()
{
    const QString chosen = selectedFiles().value(0);
    if (acceptMode() != QFileDialog::AcceptSave || !isPackage(chosen)) {
        QFileDialog::accept();
        return;
    }
    // The question Qt asks before replacing a file.
    const QMessageBox::StandardButton answer = QMessageBox::warning(
        this, windowTitle(),
        appLocalized("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(chosen).fileName()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // QFileDialog::accept would go into the folder, so its signals are sent here and
    // QDialog::accept closes the panel. Any answer but Yes sends nothing and leaves the panel
    // open.
    emit filesSelected(QStringList{chosen});
    emit fileSelected(chosen);
    QDialog::accept();
}

void ExportSavePanel::relabelAcceptButton()
{
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
    // For anything but a package Qt's own label stands. The text comes from Qt's translation
    // context, so it matches Qt's other buttons.
    if (save && acceptMode() == QFileDialog::AcceptSave && isPackage(selectedFiles().value(0)))
        save->setText(QCoreApplication::translate("QFileDialog", "&Save"));
}

} // namespace tdr

#pragma once
// The export commands' save panel: Qt's own file dialog (not the desktop's, so an accessory view
// fits inside it), in which a folder of the package extension (an RTFD export's "Notes.rtfd") is
// one file. Chosen by its name (typed, or picked and saved) or opened (double-clicked), the package
// is not looked into as Qt does a folder: the panel asks whether to replace it, as it asks for a
// file, and on "Yes" ends with its path chosen. Other folders open as before.
#include <QFileDialog>

#include <optional>

namespace tdr {

class ExportSavePanel : public QFileDialog {
    Q_OBJECT
public:
    ExportSavePanel(QWidget* parent, const QString& title);

    // The package extension, without a dot, matched whatever its case; none by default.
    const std::optional<QString>& packageExtension() const { return m_packageExtension; }
    void setPackageExtension(const std::optional<QString>& extension);

    // Whether the path is a package: a folder (links followed) of the package extension.
    bool isPackage(const QString& path) const;

public slots:
    void accept() override;

private:
    // Qt labels the accept button "Open" while the name is a folder's; a package is saved.
    void relabelAcceptButton();

    std::optional<QString> m_packageExtension;
};

} // namespace tdr

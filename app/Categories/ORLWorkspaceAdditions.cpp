#include "Categories/ORLWorkspaceAdditions.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

// GIO's headers use "signals" as a field name, which Qt's keyword would take.
#undef signals
#include <gio/gio.h>
#include <gio/gdesktopappinfo.h>

#include <memory>

namespace tdr::hx {

namespace {

template <typename T>
struct GObjectDeleter {
    void operator()(T* object) const { g_object_unref(object); }
};

// The file's content type as GIO guesses it from its name and first bytes; empty when unknown.
QByteArray contentTypeOf(const QString& path)
{
    GFile* file = g_file_new_for_path(QFile::encodeName(path).constData());
    std::unique_ptr<GFile, GObjectDeleter<GFile>> holder(file);
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE,
                                        nullptr, nullptr);
    if (!info)
        return {};
    std::unique_ptr<GFileInfo, GObjectDeleter<GFileInfo>> infoHolder(info);
    const char* type = g_file_info_get_content_type(info);
    return type ? QByteArray(type) : QByteArray();
}

} // namespace

std::optional<QList<QUrl>> applicationsForURL(const QUrl& url)
{
    if (!url.isLocalFile() || !QFileInfo::exists(url.toLocalFile()))
        return std::nullopt;
    const QByteArray type = contentTypeOf(url.toLocalFile());
    if (type.isEmpty())
        return std::nullopt;
    QList<QUrl> applications;
    GList* all = g_app_info_get_all_for_type(type.constData());
    for (GList* item = all; item; item = item->next) {
        auto* info = static_cast<GAppInfo*>(item->data);
        if (G_IS_DESKTOP_APP_INFO(info))
            if (const char* file = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info)))
                applications << QUrl::fromLocalFile(QFile::decodeName(file));
    }
    g_list_free_full(all, g_object_unref);
    if (applications.isEmpty())
        return std::nullopt;
    return applications;
}

void openURLWithDesktop(const QUrl& url, std::function<void()> failed)
{
    const auto tell = [failed = std::move(failed)] {
        if (failed)
            failed();
    };
    // Qt's handler answers only whether its opener started, not whether any program took the
    // file; xdg-open's exit status says that.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(url))
            QTimer::singleShot(0, qApp, tell);
        return;
    }
    auto* process = new QProcess(qApp);
    // The program it starts may talk on the terminal as long as it likes: never into a full pipe.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process, [process, tell](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        tell();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, tell](int exitCode, QProcess::ExitStatus status) {
                         // Killed (the program ending first) is no answer.
                         if (status == QProcess::NormalExit && exitCode != 0)
                             tell();
                         process->deleteLater();
                     });
    // A file as its path: what every opener takes.
    process->start(opener, {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
}

void openFileWithDesktop(const QString& path, std::function<void()> failed)
{
    openURLWithDesktop(QUrl::fromLocalFile(path), std::move(failed));
}

bool showContentsOfFolderInFileViewer(const QString& path)
{
    if (!QFileInfo(path).isDir())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace tdr::hx

/*
 * Collects failed openings as they are met and turns them into one error for an alert. Each add
 * call stores both a complete error, used when the refusal is the only one, and plain sentences,
 * used when several are listed together. Both kinds of refusal share one list, so error() reports
 * them in the order they were added.
 */
#include "DocumentArchitecture/LaunchRefusals.h"

#include "Support/AppLocalize.h"
#include "Support/TandrelError.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace tdr {

namespace {

// Why an opening failed, as sentences: the reason, else what failed, then what to do.
QString sentencesOf(const Error& error)
{
    QStringList sentences;
    // A text that is present but empty counts as absent, so the description still gets its turn.
    if (error.localizedFailureReason && !error.localizedFailureReason->isEmpty())
        sentences << *error.localizedFailureReason;
    else if (error.localizedDescription && !error.localizedDescription->isEmpty())
        sentences << *error.localizedDescription;
    if (error.localizedRecoverySuggestion && !error.localizedRecoverySuggestion->isEmpty())
        sentences << *error.localizedRecoverySuggestion;
    QString text = sentences.join(QLatin1Char(' '));
    if (text.isEmpty())
        text = appLocalized("The operation could not be completed.");
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

QString folderOf(const QString& path) { return QDir::toNativeSeparators(QFileInfo(path).absolutePath()); }

} // namespace

void LaunchRefusals::addBoardFile(const QString& path, const Error& error)
{
    m_refusals.push_back(Refusal{.path = path, .keptChanges = false, .reason = sentencesOf(error), .error = error});
}

void LaunchRefusals::addKeptChanges(const QString& path, const QString& reason)
{
    QString sentences = reason;
    if (!sentences.endsWith(QLatin1Char('.')))
        sentences += QLatin1Char('.');
    const Error error = tandrelErrorWithDescription(
        appLocalized("The changes kept in “%1” could not be opened.").arg(QFileInfo(path).fileName()),
        sentences + QLatin1Char(' ') + appLocalized("The file is left in %1.").arg(folderOf(path)), std::nullopt);
    // The reason is stored without the folder sentence, because error() names the folder itself
    // when it lists several files.
    m_refusals.push_back(Refusal{.path = path, .keptChanges = true, .reason = sentences, .error = error});
}

void LaunchRefusals::addKeptChanges(const QString& path, const Error& error)
{
    addKeptChanges(path, sentencesOf(error));
}

// Expects at least one refusal: with none it would announce 0 files, so ask isEmpty() first.
Error LaunchRefusals::error() const
{
    if (m_refusals.size() == 1)
        return m_refusals.front().error;
    QStringList lines;
    for (const Refusal& refusal : m_refusals) {
        const QString name = QFileInfo(refusal.path).fileName();
        // The three texts go in through a single arg() call, so a file name containing “%2” is
        // shown as it is and not filled in as a placeholder.
        lines << (refusal.keptChanges
                      ? appLocalized("“%1”, changes kept in %2: %3 The file is left there.")
                      : appLocalized("“%1” in %2: %3"))
                     .arg(name, folderOf(refusal.path), refusal.reason);
    }
    return tandrelErrorWithDescription(
        appLocalized("%1 files could not be opened.").arg(m_refusals.size()), lines.join(QStringLiteral("\n\n")),
        std::nullopt);
}

} // namespace tdr

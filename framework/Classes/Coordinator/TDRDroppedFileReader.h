#pragma once
// Reading the files of one drop or one paste of files within what the whole drop or paste may take
// in (Extensions/ImportLimits.h): each text document's own size, the text of all of them together,
// the picture budget (Platform/PictureBudget.h), and one time for all the reading. A file that is
// not read says why, and whether a limit was the reason rather than the file itself, so that a
// drop can link it and a paste can name it, and either can tell the user in one alert.
#include "Classes/Coordinator/TDRIncomingFiles.h"
#include "Extensions/ImportLimits.h"
#include "Platform/AttributedString.h"
#include "Platform/Image.h"
#include "Platform/PictureBudget.h"

#include <QDeadlineTimer>
#include <QString>

#include <optional>
#include <vector>

namespace tdr {

// A file a drop or a paste did not read, and why.
struct UnreadFile {
    QString path{};
    QString reason{};     // localised, a clause in lower case: "it is larger than 16 MiB"
    bool byLimit = false; // a bound on what one drop or paste takes in, not the file's contents
};

class TDRDroppedFileReader {
public:
    // The clock starts, and the picture budget opens, when the reader is made. Files are read
    // for `readingMilliseconds` at most, all together.
    explicit TDRDroppedFileReader(int readingMilliseconds = maximumFileReadingMilliseconds);
    TDRDroppedFileReader(const TDRDroppedFileReader&) = delete;
    TDRDroppedFileReader& operator=(const TDRDroppedFileReader&) = delete;

    // The picture in the file; none, with the reason in `unread`, when it is not read.
    std::optional<Image> picture(const QString& path, UnreadFile& unread);
    // The text document's text, never empty; none, with the reason in `unread`, when it is not
    // read or holds no text.
    std::optional<AttributedString> text(const QString& path, UnreadFile& unread);

    // The picture or the text of the file, as the check decided; neither, with the reason in
    // `unread`, when it is not read (a file of neither kind, or one that cannot be opened, says
    // the check's reason).
    struct Contents {
        std::optional<Image> picture;
        std::optional<AttributedString> text;
    };
    Contents read(const IncomingFile& file, UnreadFile& unread);

private:
    bool isOutOfTime(UnreadFile& unread) const;

    int m_readingMilliseconds;
    QDeadlineTimer m_deadline;
    PictureBudget::Scope m_pictures;
    qint64 m_textBytesLeft;
};

// The files in one text for an alert: a line for each reason, naming up to three files and
// counting the rest.
QString unreadFilesMessage(const std::vector<UnreadFile>& files);

} // namespace tdr

#pragma once
// What a board's window shows while its file is being read: "Opening “<file name>”…" above a
// progress bar (QProgressBar) of the bytes read so far, in the middle of the window.
#include <QWidget>

class QLabel;
class QProgressBar;

namespace tdr {

class ORLReadingProgressView final : public QWidget {
public:
    explicit ORLReadingProgressView(const QString& fileName, QWidget* parent = nullptr);

    // The bytes read of the file's size; the bar is full once they are all read.
    void setProgress(qint64 read, qint64 size);

    QLabel* nameLabel() const { return m_name; }
    QProgressBar* progressBar() const { return m_bar; }

private:
    QLabel* m_name;
    QProgressBar* m_bar;
};

} // namespace tdr

/*
 * Shows how far a file read has come: the constructor builds a centred label and bar, and
 * setProgress turns byte counts into bar steps. The stretches above and below keep the two in the
 * vertical middle.
 */
#include "MainWindow/ORLReadingProgressView.h"

#include "Support/AppLocalize.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tdr {

namespace {
// The bar counts in thousandths: fine enough for any file, and within its int range.
constexpr int barSteps = 1000;
} // namespace

ORLReadingProgressView::ORLReadingProgressView(const QString& fileName, QWidget* parent)
    : QWidget(parent), m_name(new QLabel(this)), m_bar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("readingProgressView"));
    m_name->setObjectName(QStringLiteral("readingFileName"));
    m_name->setText(appLocalized("Opening “%1”…").arg(fileName));
    m_name->setAlignment(Qt::AlignCenter);
    // Plain text keeps a file name that contains markup, such as "<b>x</b>", from being shown as
    // rich text.
    m_name->setTextFormat(Qt::PlainText);
    m_bar->setObjectName(QStringLiteral("readingProgressBar"));
    m_bar->setRange(0, barSteps);
    m_bar->setValue(0);
    m_bar->setFixedWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(m_name, 0, Qt::AlignHCenter);
    layout->addWidget(m_bar, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void ORLReadingProgressView::setProgress(qint64 read, qint64 size)
{
    // 512 of 2048 bytes gives 0.25 and so step 250. A size of zero or less counts as done, which
    // also avoids dividing by zero.
    const double done = size > 0 ? std::clamp(double(read) / double(size), 0.0, 1.0) : 1.0;
    m_bar->setValue(int(done * barSteps));
}

} // namespace tdr

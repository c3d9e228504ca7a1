#include "support/TestSupport.h"

#include <QDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace tdrtest {

QString captureStdout(const std::function<void()>& work)
{
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    work();
    std::fflush(stdout);
    return QString::fromStdString(testing::internal::GetCapturedStdout());
}

QStringList captureLogLines(const std::function<void()>& work)
{
    QString text = captureStdout(work);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

QString fixturePath(const QString& name)
{
    return QDir(QStringLiteral(TANDREL_FIXTURES_DIR)).filePath(name);
}

QString testOutputDir()
{
    const QString dir = QStringLiteral(TANDREL_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    return dir;
}

} // namespace tdrtest

#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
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

QByteArray fixtureData(const QString& name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name.toStdString();
    return file.readAll();
}

QByteArray encodedImage(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, format).write(image))
        ADD_FAILURE() << "could not encode a picture as " << format;
    return bytes;
}

QString testOutputDir()
{
    const QString dir = QStringLiteral(TANDREL_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    return dir;
}

} // namespace tdrtest

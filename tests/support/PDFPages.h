#pragma once
// A PDF's pages as a reader shows them (Poppler): for tests that compare what two ways of writing a
// document put on its pages.
#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <vector>

namespace tdrtest {

struct PDFPage {
    QSizeF size; // in points
    QString text;
    QImage image; // drawn at the resolution asked for, on white
};

// Every page in order; none for bytes a reader cannot open.
std::vector<PDFPage> readPDFPages(const QByteArray& pdf, double dotsPerInch = 72);

// An entry of the document's information ("Title", "Creator"…), empty when missing.
QString pdfInformation(const QByteArray& pdf, const QString& key);

} // namespace tdrtest

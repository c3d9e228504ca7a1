#include "Extensions/RTF/RTFCodePages.h"

#include <QStringDecoder>

namespace tdr {

int codePageOfCharset(int charset)
{
    switch (charset) {
    case 2: return rtfDefaultCodePage; // symbol: the font draws the bytes as they are
    case 77: return rtfMacCodePage;
    case 128: return 932;  // Shift JIS
    case 129: return 949;  // Hangul
    case 130: return 1361; // Johab
    case 134: return 936;  // GB2312
    case 136: return 950;  // Big5
    case 161: return 1253; // Greek
    case 162: return 1254; // Turkish
    case 163: return 1258; // Vietnamese
    case 177: return 1255; // Hebrew
    case 178: return 1256; // Arabic
    case 186: return 1257; // Baltic
    case 204: return 1251; // Cyrillic
    case 222: return 874;  // Thai
    case 238: return 1250; // Eastern European
    case 254: return rtfPCCodePage;
    case 255: return rtfPCACodePage;
    default: return 0;
    }
}

QByteArray encodingNameOfCodePage(int codePage)
{
    switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 874: return "windows-874";
    case 932: return "windows-31j";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 1361: return "johab";
    case 10000: return "macintosh";
    case 65001: return "UTF-8";
    default: break;
    }
    if (codePage >= 1250 && codePage <= 1258)
        return "windows-" + QByteArray::number(codePage);
    return {};
}

RTFTextDecoder::RTFTextDecoder() = default;
RTFTextDecoder::~RTFTextDecoder() = default;

QStringDecoder& RTFTextDecoder::decoderFor(int codePage)
{
    if (m_lastDecoder && codePage == m_lastCodePage)
        return *m_lastDecoder;
    // The page numbers come from the document: only those with an encoding of their own get a
    // decoder of their own.
    const QByteArray name = encodingNameOfCodePage(codePage);
    std::unique_ptr<QStringDecoder>& decoder = m_decoders[name.isEmpty() ? rtfDefaultCodePage : codePage];
    if (!decoder) {
        if (!name.isEmpty())
            decoder = std::make_unique<QStringDecoder>(name.constData(), QStringDecoder::Flag::Stateless);
        if (!decoder || !decoder->isValid())
            decoder = std::make_unique<QStringDecoder>("windows-1252", QStringDecoder::Flag::Stateless);
        if (!decoder->isValid())
            decoder = std::make_unique<QStringDecoder>(QStringDecoder::Latin1, QStringDecoder::Flag::Stateless);
    }
    m_lastCodePage = codePage;
    m_lastDecoder = decoder.get();
    return *decoder;
}

QString RTFTextDecoder::decode(QByteArrayView bytes, int codePage)
{
    return decoderFor(codePage).decode(bytes);
}

} // namespace tdr

#pragma once
// The 8-bit text of RTF: Windows code pages by number, as "\ansicpgN", "\cpgN", "\mac", "\pc" and
// the font charsets ("\fcharsetN") name them.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <map>
#include <memory>

class QStringDecoder;

namespace tdr {

inline constexpr int rtfDefaultCodePage = 1252; // "\ansi" without "\ansicpgN"
inline constexpr int rtfMacCodePage = 10000;    // "\mac"
inline constexpr int rtfPCCodePage = 437;       // "\pc"
inline constexpr int rtfPCACodePage = 850;      // "\pca"

// The code page of a font charset; 0 for the charsets that mean the document's own code page
// (ANSI, default) and for charsets not known here.
int codePageOfCharset(int charset);

// The encoding name Qt knows a code page by; empty for one it does not.
QByteArray encodingNameOfCodePage(int codePage);

// Decodes byte runs, keeping one decoder per encoding. A code page Qt cannot decode is read as
// Windows-1252, so bytes always give characters; every such page shares that one decoder, so a
// document naming many pages holds no more decoders than there are encodings known here.
class RTFTextDecoder {
public:
    RTFTextDecoder();
    ~RTFTextDecoder();
    RTFTextDecoder(const RTFTextDecoder&) = delete;
    RTFTextDecoder& operator=(const RTFTextDecoder&) = delete;

    QString decode(QByteArrayView bytes, int codePage);
    // How many decoders are kept.
    qsizetype decoderCount() const { return qsizetype(m_decoders.size()); }

private:
    QStringDecoder& decoderFor(int codePage);

    std::map<int, std::unique_ptr<QStringDecoder>> m_decoders;
    // Text comes in many short pieces, mostly in one code page: the last one asked for.
    int m_lastCodePage = 0;
    QStringDecoder* m_lastDecoder = nullptr;
};

} // namespace tdr

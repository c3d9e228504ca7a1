#include "Extensions/XMLValidText.h"

namespace tdr {

namespace {
// The length of the valid character at `index` (2 for a surrogate pair), or 0 when it is forbidden.
qsizetype validLengthAt(const QString& text, qsizetype index)
{
    const QChar unit = text[index];
    if (unit.isHighSurrogate())
        return index + 1 < text.size() && text[index + 1].isLowSurrogate() ? 2 : 0;
    return ValidXML::isInvalidCharacter(unit.unicode()) ? 0 : 1;
}
} // namespace

QString validXMLString(const QString& text)
{
    QString valid;
    qsizetype runStart = 0; // the first character of the run of valid text not yet copied
    for (qsizetype index = 0; index < text.size();) {
        const qsizetype length = validLengthAt(text, index);
        if (length > 0) {
            index += length;
            continue;
        }
        if (runStart == 0)
            valid.reserve(text.size() - 1);
        valid.append(QStringView(text).sliced(runStart, index - runStart));
        runStart = ++index;
    }
    if (runStart == 0)
        return text; // nothing removed: share the original
    valid.append(QStringView(text).sliced(runStart));
    return valid;
}

} // namespace tdr

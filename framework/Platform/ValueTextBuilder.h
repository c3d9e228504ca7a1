#pragma once
// Internal to the value text forms (ValueTextForms*.cpp) and the number form (NumberText.cpp): a
// form's ASCII text put together in a buffer on the stack and made into a QString once, so writing
// a number, a point, a colour or an index set costs one string, not one per part. Large boards write hundreds of thousands of them.
#include <QString>
#include <QVarLengthArray>

namespace tdr {

class ValueTextBuilder {
public:
    // The numberText form of the value.
    void appendNumber(double value);
    void appendInteger(long long value);
    void append(char character) { m_chars.append(character); }

    QString toString() const { return QString::fromLatin1(m_chars.constData(), m_chars.size()); }

private:
    QVarLengthArray<char, 128> m_chars;
};

} // namespace tdr

/*
 * Classifies single Unicode scalars for text operations by asking Qt for the general category and
 * testing it against small private category groups. Letters and alphanumerics share those groups,
 * so a combining mark counts in both. The hexadecimal digit lookup stands apart and uses plain
 * ASCII ranges.
 */
#include "Extensions/CharacterClasses.h"

#include <QChar>

namespace tdr {

namespace {
bool isMark(QChar::Category category)
{
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

bool isLetterCategory(QChar::Category category)
{
    // A range test works because Qt numbers the five letter categories consecutively; marks and
    // numbers are listed by name instead.
    return category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other;
}

bool isNumberCategory(QChar::Category category)
{
    return category == QChar::Number_DecimalDigit || category == QChar::Number_Letter
        || category == QChar::Number_Other;
}
} // namespace

bool isWhitespaceOrNewline(char32_t scalar)
{
    // These control characters carry a control category, not a separator one, so the category test
    // below would miss them.
    if ((scalar >= 0x09 && scalar <= 0x0D) || scalar == 0x85)
        return true;
    const QChar::Category category = QChar::category(scalar);
    return category == QChar::Separator_Space || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

bool isLetter(char32_t scalar)
{
    const QChar::Category category = QChar::category(scalar);
    return isLetterCategory(category) || isMark(category);
}

bool isAlphanumeric(char32_t scalar)
{
    const QChar::Category category = QChar::category(scalar);
    return isLetterCategory(category) || isMark(category) || isNumberCategory(category);
}

int hexDigitValue(char32_t scalar)
{
    if (scalar >= U'0' && scalar <= U'9')
        return int(scalar - U'0');
    // The letter's offset plus 10: 'c' gives 2 + 10 = 12.
    if (scalar >= U'a' && scalar <= U'f')
        return int(scalar - U'a') + 10;
    if (scalar >= U'A' && scalar <= U'F')
        return int(scalar - U'A') + 10;
    return -1;
}

} // namespace tdr

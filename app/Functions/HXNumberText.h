#pragma once
/* Decimal text of floating-point numbers in the older files' form: "%f" (six decimals) cut after
 * the last non-zero decimal, ".0" when every decimal is 0 ("1.5", "2.0", "0.25", and "0.0" for
 * 0.0000004); infinities and NaN stay as "%f" writes them ("inf", "-nan"). Always in the C locale.
 * C linkage: the text is written into `buffer` (at most `size` bytes, NUL included, cut when it
 * does not fit) and the answer is its full length. */
#include "Functions/HXExport.h"

#include <stdbool.h>
#include <stddef.h>

HX_EXTERN_C_BEGIN

HX_EXPORT size_t HXStringFromFloat(float value, char* buffer, size_t size);
HX_EXPORT size_t HXStringFromDouble(double value, char* buffer, size_t size);
/* Whether b lies strictly between a - 0.00001 and a + 0.00001. */
HX_EXPORT bool HXFloatsAreEqual(double a, double b);

HX_EXTERN_C_END

#ifdef __cplusplus
#include <QString>

namespace tdr {

// The same texts as QStrings.
QString HXStringFromFloat(float value);
QString HXStringFromDouble(double value);

} // namespace tdr
#endif

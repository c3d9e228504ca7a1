#pragma once
// A size in a message for the user, as the desktop shows sizes: the messages that name a limit.
#include <QString>

namespace tdr {

// Units of 1024 with the desktop's names. A whole number of units is written without a fraction
// ("16 MB"), any other size with as few decimals (one to three) as keep it from reading as a whole
// number, and in bytes where even three would ("4,194,305 bytes" for 4 MB and one byte): a size
// just past a limit never reads as the limit itself.
QString dataSizeText(qint64 bytes);

} // namespace tdr

#pragma once
// A size in a message for the user, as the desktop shows sizes: the messages that name a limit.
#include <QString>

namespace tdr {

// Units of 1024 with the desktop's names: whole units without a fraction ("16 MB"), others with
// one ("120.5 MB"), so a size just past a limit never reads as the limit itself.
QString dataSizeText(qint64 bytes);

} // namespace tdr

#pragma once
// The application's own errors: domain "TZTandrelErrorDomain", code 1. The texts are given
// already localised and are kept only when given.
#include "DocumentArchitecture/Error.h"

namespace tdr {

inline const QString TZTandrelErrorDomain = QStringLiteral("TZTandrelErrorDomain");

Error tandrelErrorWithDescription(const std::optional<QString>& description,
                                  const std::optional<QString>& failureReason,
                                  const std::optional<QString>& recoverySuggestion);
Error tandrelErrorWithDescription(const std::optional<QString>& description,
                                  const std::optional<QString>& recoverySuggestion);

bool isTandrelError(const Error& error);

} // namespace tdr

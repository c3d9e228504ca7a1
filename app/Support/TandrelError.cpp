/*
 * Builds errors in the application's domain and recognises them by that domain alone, whatever
 * their code or texts.
 */
#include "Support/TandrelError.h"

namespace tdr {

Error tandrelErrorWithDescription(const std::optional<QString>& description,
                                  const std::optional<QString>& failureReason,
                                  const std::optional<QString>& recoverySuggestion)
{
    return Error{.domain = TZTandrelErrorDomain,
                 .code = 1,
                 .localizedDescription = description,
                 .localizedFailureReason = failureReason,
                 .localizedRecoverySuggestion = recoverySuggestion};
}

// The second text here is the recovery suggestion, while in the three-text form it is the failure
// reason; an argument has to move when a call changes form.
Error tandrelErrorWithDescription(const std::optional<QString>& description,
                                  const std::optional<QString>& recoverySuggestion)
{
    return tandrelErrorWithDescription(description, std::nullopt, recoverySuggestion);
}

bool isTandrelError(const Error& error) { return error.domain == TZTandrelErrorDomain; }

} // namespace tdr

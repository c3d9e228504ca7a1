#pragma once
// The error our JSON coding raises when a value has no JSON form (a number that is not finite):
// the record being written fails as a whole instead of carrying a null where a number belongs.
#include "Platform/CodingError.h"

namespace tdr {

class EncodingError : public CodingError {
public:
    enum class Kind {
        invalidValue, // the value cannot be written in JSON
    };

    EncodingError(Kind kind, const QString& description) : CodingError(description), m_kind(kind) {}

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace tdr

#pragma once
// The error our JSON coding raises when a stored value cannot be read: the one place in the
// framework where failures travel as exceptions, because the records around a coded value decide
// whether a bad field fails the whole record.
#include "Platform/CodingError.h"

namespace tdr {

class DecodingError : public CodingError {
public:
    enum class Kind {
        typeMismatch,  // the value is of another type than the one asked for
        valueNotFound, // the value is null where a value is required
        keyNotFound,   // the key is missing
        dataCorrupted, // the value is of the right type but unusable
    };

    DecodingError(Kind kind, const QString& description) : CodingError(description), m_kind(kind) {}

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace tdr

#pragma once
// A colour as readable numbers: "red", "green", "blue" and optionally "alpha" in a JSON object.
// The numbers are device-RGB components; a colour read back is plain RGB. Writer and reader must
// agree on whether alpha is included.
#include "Platform/Agnostic.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

namespace tdr {

enum class Agnostic::ColorCodingKeys { red, green, blue, alpha };

// The key's text, "red", "green", "blue" or "alpha".
QString stringValue(Agnostic::ColorCodingKeys key);
// The key with exactly that text (case matters); keys have no integer form.
std::optional<Agnostic::ColorCodingKeys> colorCodingKey(const QString& text);

// Raised by Agnostic::encodeColor for a colour without components (a pattern).
class Agnostic::EncodingError : public std::exception {
public:
    enum class Kind { failedToConvertColor };

    explicit EncodingError(Kind kind = Kind::failedToConvertColor) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    // "Encountered an error when converting the color for encoding."
    QString errorDescription() const;
    const char* what() const noexcept override;

    friend bool operator==(const EncodingError&, const EncodingError&) { return true; }

private:
    Kind m_kind;
};

} // namespace tdr

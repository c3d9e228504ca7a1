#pragma once
// Encoding a bitmap in one of the stored file formats.
#include <QByteArray>
#include <optional>

class QImage;

namespace tdr {

enum class NSBitmapImageFileType : int;

// The bitmap encoded in `type` with the encoder's default settings; none for a null bitmap or when
// the encoder fails.
std::optional<QByteArray> representationUsingType(const QImage& bitmap, NSBitmapImageFileType type);

} // namespace tdr

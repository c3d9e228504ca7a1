#pragma once
// Reading a whole file from outside (a dropped file, a document, a package's text) into memory:
// readRegularFile and openRegularFile (Platform/RegularFileReading.h, which the platform layer's
// readers share), and pictures.
#include "Platform/RegularFileReading.h"

#include <optional>

namespace tdr {

class Image;

// The picture in the file (a dropped or pasted picture), within the picture budget open on this
// thread (PictureBudget.h), else a budget of its own: a file larger than what is left of it is
// not read, and its bytes, which the picture keeps, are charged to it before it is decoded. None
// when the file cannot be read or does not decode within the budget.
std::optional<Image> readPictureFile(const QString& path);

} // namespace tdr

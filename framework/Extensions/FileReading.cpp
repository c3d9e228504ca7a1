/*
 * Loads a picture under a byte budget in a fixed order: read no more than is left, charge the
 * bytes, then decode; the first step to fail ends it with none.
 */
#include "Extensions/FileReading.h"

#include "Platform/Image.h"
#include "Platform/PictureBudget.h"

namespace tdr {

std::optional<Image> readPictureFile(const QString& path)
{
    const PictureBudget::Scope pictures;
    PictureBudget& budget = pictures.budget();
    QString reason;
    const std::optional<QByteArray> data = readRegularFile(path, reason, budget.remainingBytes());
    if (!data || !budget.charge(data->size()))
        return std::nullopt;
    Image image = Image::fromData(*data);
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace tdr

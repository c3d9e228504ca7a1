#pragma once
// Draws a short text, centred and wrapped at spaces, over a copy of a picture. The labelled copy
// is made once, while the labeller is constructed; changing the colour or font afterwards redraws
// nothing.
#include "Platform/Color.h"
#include "Platform/Image.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <optional>
#include <utility>

namespace tdr {

struct TextAttributes;

class MQImageLabeller {
public:
    MQImageLabeller(const Image& image, const QString& label, const Color& labelColor, const QFont& font);

    // The copy with the label; the source itself when its size gives no bitmap.
    const std::optional<Image>& labelledImage() const { return m_labelledImage; }
    void setLabelledImage(const std::optional<Image>& image) { m_labelledImage = image; }

    const Color& labelColor() const { return m_labelColor; }
    void setLabelColor(const Color& color) { m_labelColor = color; }

    const QFont& font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }

    // The label as drawn: with the line breaks the layout put in, or empty when it was dropped.
    const QString& labelText() const { return m_labelText; }

private:
    // The text's box centred on the picture.
    QRectF rect(const QString& text, const TextAttributes& attributes) const;
    // The label broken at spaces, from its end, until its widest line stays more than 5 points
    // from the left edge; dropped when no breaking makes it fit or it then comes within 5 points
    // of the bottom edge. Returns the text and its last box.
    std::pair<QString, QRectF> labelInfo(const TextAttributes& attributes) const;
    void createLabelledImage();

    Image m_image;
    std::optional<Image> m_labelledImage;
    QString m_labelText;
    Color m_labelColor;
    QFont m_font;
};

} // namespace tdr

#pragma once
// One framework name for a handful of platform calls and constants.
#include <QString>
#include <functional>

class QJsonObject;
class QJsonValue;

namespace tdr {

class Color;

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};

struct Agnostic {
    Agnostic() = delete;

    // The framework's one way of saying no to a user action: an audible signal, nothing else.
    static void refuseToComply();
    // Without a hook, a QApplication's beep, and nothing in a process that runs none. A hook
    // (null removes it) plays instead.
    static void setRefuseToComplyHook(std::function<void()> hook);

    // Save and restore the current painter's state; no-ops when nothing is drawing.
    static void graphicsContextSave();
    static void graphicsContextRestore();

    static bool equalEdgeInsets(const EdgeInsets& a, const EdgeInsets& b);

    // A colour as plain numbers under fixed keys of a JSON object; see Extensions/ColorComponentCoding.h.
    enum class ColorCodingKeys;
    class EncodingError;
    static void encodeColor(const Color& color, QJsonObject& encoder, bool includeAlpha);
    static Color decodeColor(const QJsonValue& decoder, bool includeAlpha);

    static const QString formFeedCharacterString;
    static const QString fontFeatureTypeIdentifier;
    static const QString fontFeatureSelectorIdentifier;
    static EdgeInsets zeroInsets; // assignable; nothing assigns it
};

} // namespace tdr

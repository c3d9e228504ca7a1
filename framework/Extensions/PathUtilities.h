#pragma once
// Small drawing operations on paths: gradient fills, triangles and chevrons inside a rectangle,
// the inverse clip, the standard dash and a uniform inset.
//
// Gradient angles are in degrees from +x towards +y in the path's coordinates, as arcs are:
// at 90 the starting colour lies along minY (the top on the canvas) and the ending colour
// along maxY. Fills and the inverse clip act on the current graphics context
// (GraphicsContext::current()) and do nothing when nothing is drawing.
#include "Platform/BezierPath.h"

namespace tdr {

class Color;

// Two-colour gradients across the path's bounds: vertical (90), horizontal (0) or at an angle.
// A pattern colour cannot make a gradient: nothing is drawn.
void linearGradientFill(const BezierPath& path, const Color& starting, const Color& ending);
void horizontalLinearGradientFill(const BezierPath& path, const Color& starting, const Color& ending);
void linearGradientFill(const BezierPath& path, const Color& starting, const Color& ending, double angle);

// Outer colour at both ends, inner colour in the middle.
void bilinearGradientFill(const BezierPath& path, const Color& outerColor, const Color& innerColor);
void horizontalBilinearGradientFill(const BezierPath& path, const Color& outerColor, const Color& innerColor);
void bilinearGradientFill(const BezierPath& path, const Color& outerColor, const Color& innerColor, double angle);

// Closed triangles filling the rectangle. "Up" means towards maxY; the isFlipped forms take
// "up" as seen on screen, where a flipped view's maxY is at the bottom.
BezierPath pathWithLeftPointingTriangle(const QRectF& rect);
BezierPath pathWithRightPointingTriangle(const QRectF& rect);
BezierPath pathWithUpPointingTriangle(const QRectF& rect);
BezierPath pathWithDownPointingTriangle(const QRectF& rect);
BezierPath pathWithUpPointingTriangle(const QRectF& rect, bool isFlipped);
BezierPath pathWithDownPointingTriangle(const QRectF& rect, bool isFlipped);

// Open two-stroke chevrons with the given line width and round caps and joins (the
// down-pointing one keeps square-cut ends at a width of 1 or less).
BezierPath pathWithLeftPointingChevron(const QRectF& rect, double width);
BezierPath pathWithRightPointingChevron(const QRectF& rect, double width);
BezierPath pathWithUpPointingChevron(const QRectF& rect, double width);
BezierPath pathWithDownPointingChevron(const QRectF& rect, double width);
BezierPath pathWithUpPointingChevron(const QRectF& rect, bool isFlipped, double width);
BezierPath pathWithDownPointingChevron(const QRectF& rect, bool isFlipped, double width);

// Restricts the current context's clip to what lies outside the path. The path is unchanged;
// callers save and restore the painter to undo it.
void addInverseClip(const BezierPath& path);

// Dash 3, gap 2, divided by the scale factor when it is not 1, phase 0.
void standardLineDash(BezierPath& path, double scaleFactor = 1);

// Scales the path about the centre of its bounds so the bounds shrink by `distance` on every
// side (grow for a negative distance). A distance of 0, or bounds without width or height,
// leave the path as it is.
BezierPath& insetPath(BezierPath& path, double distance);

} // namespace tdr

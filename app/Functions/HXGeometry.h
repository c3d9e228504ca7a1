#pragma once
/* Plane geometry for hit-testing lines: points and rectangles of doubles. C linkage. */
#include "Functions/HXExport.h"

#include <stdbool.h>

HX_EXTERN_C_BEGIN

typedef struct HXPoint {
    double x;
    double y;
} HXPoint;

typedef struct HXRect {
    double x;
    double y;
    double width;
    double height;
} HXRect;

HX_EXPORT double HXDistanceBetweenPoints(HXPoint p, HXPoint q);
/* The squared distance. */
HX_EXPORT double HXDist2(HXPoint p, HXPoint q);
/* The distance from p to the segment from a to b (to a when the segment has no length). */
HX_EXPORT double HXDistanceBetweenPointAndLine(HXPoint p, HXPoint a, HXPoint b);
/* Whether p lies on the segment drawn with that line width: within the larger of 1 and half the
 * width, cut to a whole number. */
HX_EXPORT bool HXHitTestForLine(HXPoint p, HXPoint a, HXPoint b, double lineWidth);
/* Where the line through a and b crosses the rectangle's edge on a's side; a itself when it lies
 * inside. A vertical or horizontal line keeps the coordinate it cannot compute: the answer is
 * never NaN or infinite for finite input. */
HX_EXPORT HXPoint HXIntersectionPoint(HXPoint a, HXPoint b, HXRect rect);
/* Origin and size multiplied by the scale. */
HX_EXPORT HXRect HXScaledRect(HXRect rect, double scale);

HX_EXTERN_C_END

#pragma once
/* Growable arrays of ints, floats, points and rectangles: a plain record of the elements and
 * their count, grown and shrunk one element at a time to exactly the size it holds. C linkage.
 *
 * Init sets the count to 0 and leaves the pointer alone (the record then owns no storage). Empty
 * frees the storage when the count is positive and sets the count to 0. Add grows the storage to
 * count + 1 elements, appends and answers true; without memory it answers false and the array
 * keeps what it had. Remove-last answers false when the count is below 1; otherwise the count
 * drops by one and the storage shrinks to it (the last one freed, the pointer cleared), and it
 * answers whether the storage came through. */
#include "Functions/HXExport.h"
#include "Functions/HXGeometry.h"

#include <stdbool.h>
#include <stdint.h>

HX_EXTERN_C_BEGIN

typedef struct HXIntArray {
    int32_t* array;
    int32_t count;
} HXIntArray;

typedef struct HXFloatArray {
    float* array;
    int32_t count;
} HXFloatArray;

typedef struct HXPointArray {
    HXPoint* array;
    int32_t count;
} HXPointArray;

typedef struct HXRectArray {
    HXRect* array;
    int32_t count;
} HXRectArray;

HX_EXPORT void HXInitIntArray(HXIntArray* array);
HX_EXPORT void HXEmptyIntArray(HXIntArray* array);
HX_EXPORT bool HXAddIntToArray(HXIntArray* array, int32_t value);
HX_EXPORT bool HXRemoveLastIntFromArray(HXIntArray* array);

HX_EXPORT void HXInitFloatArray(HXFloatArray* array);
HX_EXPORT void HXEmptyFloatArray(HXFloatArray* array);
HX_EXPORT bool HXAddFloatToArray(HXFloatArray* array, float value);
HX_EXPORT bool HXRemoveLastFloatFromArray(HXFloatArray* array);

HX_EXPORT void HXInitPointArray(HXPointArray* array);
HX_EXPORT void HXEmptyPointArray(HXPointArray* array);
HX_EXPORT bool HXAddPointToArray(HXPointArray* array, HXPoint point);
HX_EXPORT bool HXRemoveLastPointFromArray(HXPointArray* array);

HX_EXPORT void HXInitRectArray(HXRectArray* array);
HX_EXPORT void HXEmptyRectArray(HXRectArray* array);
HX_EXPORT bool HXAddRectToArray(HXRectArray* array, HXRect rect);
HX_EXPORT bool HXRemoveLastRectFromArray(HXRectArray* array);

HX_EXTERN_C_END

/*
 * Keeps each record's storage at exactly its count of elements, with shared templates behind the C
 * functions for each element type. The count decides whether the pointer means anything: at 0 it
 * is neither read nor freed, so a record needs its Init call before any other. The storage belongs
 * to the malloc family and must not be mixed with new and delete.
 */
#include "Functions/HXArrays.h"

#include <cstdlib>
#include <limits>

namespace {

// One implementation for every kind: the records differ only in their element type.
template <typename Record>
void initArray(Record* record)
{
    if (record)
        record->count = 0;
}

template <typename Record>
void emptyArray(Record* record)
{
    if (!record || record->count <= 0)
        return;
    std::free(record->array);
    record->array = nullptr;
    record->count = 0;
}

template <typename Record, typename Element>
bool addToArray(Record* record, const Element& element)
{
    // A negative count would turn into a huge size_t below, and the largest one would overflow
    // when incremented.
    if (!record || record->count < 0 || record->count == std::numeric_limits<int32_t>::max())
        return false;
    // At count 0 the pointer may be uninitialised, so null goes in and realloc acts as malloc. A
    // third int32_t asks for 4 * 3 = 12 bytes. The block may move, so pointers into the array
    // don't outlive an add.
    void* grown = std::realloc(record->count > 0 ? record->array : nullptr, sizeof(Element) * (size_t(record->count) + 1));
    if (!grown)
        return false;
    record->array = static_cast<Element*>(grown);
    record->array[record->count] = element;
    ++record->count;
    return true;
}

template <typename Record, typename Element>
bool removeLastFromArray(Record* record)
{
    if (!record || record->count < 1)
        return false;
    --record->count;
    // Shrinking to nothing frees the block: a resize to 0 bytes may answer null or a block of
    // its own, and either would be lost or mistaken for a failure.
    if (record->count == 0) {
        std::free(record->array);
        record->array = nullptr;
        return true;
    }
    void* shrunk = std::realloc(record->array, sizeof(Element) * size_t(record->count));
    // The count has already dropped, so the last element is gone even when this answers false. The
    // old block is still valid and owned, just one element larger than needed.
    if (!shrunk)
        return false;
    record->array = static_cast<Element*>(shrunk);
    return true;
}

} // namespace

void HXInitIntArray(HXIntArray* array) { initArray(array); }
void HXEmptyIntArray(HXIntArray* array) { emptyArray(array); }
bool HXAddIntToArray(HXIntArray* array, int32_t value) { return addToArray(array, value); }
// The element type can't be deduced from the record, so it is named here; it must match the
// array's own, since it sets the size of the block.
bool HXRemoveLastIntFromArray(HXIntArray* array) { return removeLastFromArray<HXIntArray, int32_t>(array); }

void HXInitFloatArray(HXFloatArray* array) { initArray(array); }
void HXEmptyFloatArray(HXFloatArray* array) { emptyArray(array); }
bool HXAddFloatToArray(HXFloatArray* array, float value) { return addToArray(array, value); }
bool HXRemoveLastFloatFromArray(HXFloatArray* array) { return removeLastFromArray<HXFloatArray, float>(array); }

void HXInitPointArray(HXPointArray* array) { initArray(array); }
void HXEmptyPointArray(HXPointArray* array) { emptyArray(array); }
bool HXAddPointToArray(HXPointArray* array, HXPoint point) { return addToArray(array, point); }
bool HXRemoveLastPointFromArray(HXPointArray* array) { return removeLastFromArray<HXPointArray, HXPoint>(array); }

void HXInitRectArray(HXRectArray* array) { initArray(array); }
void HXEmptyRectArray(HXRectArray* array) { emptyArray(array); }
bool HXAddRectToArray(HXRectArray* array, HXRect rect) { return addToArray(array, rect); }
bool HXRemoveLastRectFromArray(HXRectArray* array) { return removeLastFromArray<HXRectArray, HXRect>(array); }

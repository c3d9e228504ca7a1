#pragma once
// TEMPORARY: stands in for the canvas constants' NoteBorderStyle until they are merged; remove
// this file and include Classes/Views/TDRThoughtGroupView/TDRTGVConstants.h instead.

namespace tdr {

enum class NoteBorderStyle : int {
    rounded = 0,
    square = 1,
    jagged = 2,
    cloud = 3,
};

} // namespace tdr

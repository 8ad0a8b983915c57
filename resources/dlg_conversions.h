#pragma once

#include "platform/dialogtemplate.h"

// Dialog 200, "Conversions".
const DialogTemplate& DlgConversions();

namespace IdConversions {
enum : int {
    Measure = 201,
    FromEnglish = 202,
    FromMetric = 203,
    Amount = 204,
    FromUnit = 205,
    ToEnglish = 206,
    ToMetric = 207,
    ToUnit = 209,
    Result1 = 210,
    Result2 = 211,
    Result3 = 212,
};
}

// The dialog's texts.
inline constexpr const char* kFromUnitName = "From unit";
inline constexpr const char* kToUnitName = "To unit";
inline constexpr const char* kResult1Name = "Result 1";
inline constexpr const char* kResult2Name = "Result 2";
inline constexpr const char* kResult3Name = "Result 3";
inline constexpr const char* kEnterNumber = "Please enter a number.";
// A read of measures.dat failed after it was opened: %1 the file, %2 the reason.
inline constexpr const char* kMeasuresFileUnreadable = "The file, %1, can't be read: %2.";
inline constexpr const char* kNoUsableFactor = "measures.dat: no usable factor in the line \"%1\"";
// "12 inch = 30.48 cm": the amount, its unit, the converted amount, its unit.
inline constexpr const char* kConversionLine = "%1 %2 = %3 %4";
// "1 inch = 2.54 cm": one of a unit in the other.
inline constexpr const char* kOneUnitLine = "1 %1 = %2 %3";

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

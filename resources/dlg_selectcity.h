#pragma once

#include "platform/dialogtemplate.h"

// Dialog 700, "Select a City": the city picker.
const DialogTemplate& DlgSelectCity();

namespace IdSelectCity {
enum : int {
    Facts = 4,
    StartClock = 150,
    Preview = 160,
    CityList = 701,
    CountryList = 702,
};
}

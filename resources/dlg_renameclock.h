/*
 * Declares the rename dialog's template and the ids of its own controls.
 */
#pragma once

#include "platform/dialogtemplate.h"

// Dialog 108, "Rename Clock".
const DialogTemplate& DlgRenameClock();

namespace IdRenameClock {
enum : int {
    AltName = 134,
    UseCityName = 149,
    UseAltName = 150,
};
}

#pragma once

#include <QString>

#include "platform/alertsignals.h"
#include "platform/ddx.h"
#include "platform/displayserver.h"
#include "platform/fontcolordlg.h"

// The texts that the parts of platform/ show, filled from the program's resources: the platform
// layer knows no text of its own and is handed these by its callers.

// The refusals of the data exchange.
const DdxTexts& DataExchangeTexts();
// The font dialog of the clock windows.
const FontColorTexts& FontColorDialogTexts();
// The sender of an alarm's sound and notification.
AlertSender AlarmSender();
// Why the display server can't do a thing, a sentence for the user; empty when it can.
QString MissingText(const IDisplayServer& server, DisplayCapability capability);
QString DisplayLackText(DisplayLack lack, const QString& strServerName);
// Why a window did not come to the front; empty when it came.
QString RaiseRefusalText(RaiseRefusal refusal);

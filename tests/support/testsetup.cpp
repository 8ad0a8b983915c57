// The one-time set-up every window test shares, as the application does it at its start: the
// program's images and guide and the font substitutions. Runs when the test's application object
// is made.

#include <QCoreApplication>

#include "platform/services.h"
#include "resources/appresources.h"

namespace {

void SetUpWindowTests()
{
    InitQvResources();
    InitPlatform();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(SetUpWindowTests)

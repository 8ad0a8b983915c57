#include <QApplication>
#include <QDir>

#include "app/app.h"
#include "app/mainframe.h"
#include "app/singlecopy.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    CSingleCopy single(QDir::currentPath());
    if (single.Claim() == CSingleCopy::Outcome::AlreadyRunning)
        return 0;
    CQvApp app;
    if (!app.InitInstance())
        return 1;
    single.Listen([&app] { BringWindowToFront(app.MainFrame()); });
    const int nLoop = application.exec();
    const int nExit = app.ExitInstance();
    return nLoop != 0 ? nLoop : nExit;
}

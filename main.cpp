#include <QApplication>

#include "app/app.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    CQvApp app;
    if (!app.InitInstance())
        return 1;
    const int nLoop = application.exec();
    const int nExit = app.ExitInstance();
    return nLoop != 0 ? nLoop : nExit;
}

#pragma once

class QWidget;
class WorkFolder;

// What the clock commands and the city dialogs need of the main window's clock windows. The main
// frame implements it; tests implement it with a recorder. A change to a clock reaches the
// windows through the clock list's listeners, not through here.
class IClockWindows {
public:
    // Creates the window of the clock at that index of the clock list .
    virtual void OpenClockWindow(int nClock) = 0;
    // Destroys the clock's window (the clock has been closed).
    virtual void CloseClockWindow(int nClock) = 0;
    // The owner of the program's dialogs.
    virtual QWidget* MainWindow() = 0;
    // The working folder, whose files the commands and dialogs read.
    virtual const WorkFolder& Folder() const = 0;

protected:
    ~IClockWindows() = default;
};

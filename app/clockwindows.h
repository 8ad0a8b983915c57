#pragma once

class QWidget;

// What the clock commands and the city dialogs need of the main window's clock windows. The main
// frame implements it; tests implement it with a recorder.
class IClockWindows {
public:
    // Creates the window of the clock at that index of the clock list .
    virtual void OpenClockWindow(int nClock) = 0;
    // Destroys the clock's window (the clock has been closed).
    virtual void CloseClockWindow(int nClock) = 0;
    // The clock's record changed its look or names: the view re-reads its font and colours and
    // repaints, the child frame's caption and the main window's title follow, the small display
    // repaints.
    virtual void ClockLookChanged(int nClock) = 0;
    // The base clock, the base offset or the clocks' offsets changed: every clock window
    // repaints at once and the mark of the base clock follows. The one path for all of them.
    virtual void ClockOffsetsChanged() = 0;
    // The owner of the program's dialogs.
    virtual QWidget* MainWindow() = 0;

protected:
    ~IClockWindows() = default;
};

#pragma once

class QWidget;
class WorkFolder;

// What the clock commands and the city dialogs need of the main window. The main frame implements
// it; tests implement it with a recorder. A change to a clock, its opening and closing included,
// reaches the windows through the clock list's listeners, not through here.
class IClockWindows {
public:
    // The owner of the program's dialogs.
    virtual QWidget* MainWindow() = 0;
    // The working folder, whose files the commands and dialogs read.
    virtual const WorkFolder& Folder() const = 0;

protected:
    ~IClockWindows() = default;
};

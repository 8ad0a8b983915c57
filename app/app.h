#pragma once

#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "app/helpwindow.h"
#include "settings/settings.h"
#include "startup/workfolder.h"
#include "timemodel/clocklist.h"

class CClockNotices;
class CClockSaver;
class COffsetChangeNotices;
class CMainFrame;
class CPanelIcon;
class CSessionEnd;

// The application: owns the clock list with the base offset, the settings and the main window;
// starts the program, carries the commands that need no clock window, and saves the clocks and
// the settings at the exit.
// It is a plain object beside the QApplication, so tests make one in a temporary folder.
class CQvApp : public QObject {
    Q_OBJECT
public:
    // The program keeps its files in folder.
    explicit CQvApp(WorkFolder folder);
    ~CQvApp() override;

    // Start-up: the settings, dialog colours, the main window, the saved clocks with their
    // windows, tiled, and the first alarm plan; from then on the clocks are saved shortly after
    // each change. False when the main window can't be created. A
    // settings file that was kept aside or could not be read is a line in the notice bar.
    bool InitInstance();
    // After the message loop: the main window goes, the exit's time goes into the settings, which
    // are written when they changed (a failure goes to the error output), then actvclks.dat is
    // written (a failure is shown to the user and leaves the old file). Returns the program's
    // exit code.
    int ExitInstance();

    ClockList& Clocks() { return m_clocks; }
    SettingsStore& Settings() { return m_settings; }
    const WorkFolder& Folder() const { return m_folder; }
    // Present from the moment the clocks are loaded: what a log-out or SIGTERM saves.
    CSessionEnd* SessionEnd() const { return m_pSessionEnd.get(); }
    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }
    CClockNotices* Notices() const { return m_pNotices.get(); }
    // Present from the moment the clocks are loaded: saves them shortly after each change.
    CClockSaver* Saver() const { return m_pSaver.get(); }
    // The icon in the panel; null before the start-up and where the desktop has no panel.
    CPanelIcon* PanelIcon() const { return m_pPanel.get(); }

    // The application's commands.
    void OnAppAbout();
    void OnSelectCity();
    void OnCityListMaintenance();
    void OnMeetingPlanner();
    void OnUpdateDstRules();
    void OnConversions();
    void OnHelpIndex();
    void OnHelpUsing();
    // F1: the guide at the section of the window that has the focus.
    void OnContextHelp();
    // Opens the user guide in the help window at a section ("" for its start).
    void OpenHelp(const QString& strSection);
    // The guide's section for a window or dialog.
    static QString HelpSectionFor(const QWidget* pWindow, const CMainFrame* pMainFrame);
    // Every section HelpSectionFor and the Help menu can open.
    static QStringList HelpSections();

    // The guide's window, once help has been asked for (null before).
    CHelpWindow* HelpWindow() const { return m_pHelpWindow; }

    // The titles of the open dialogs that hold edits not yet saved to their files.
    static QStringList DialogsWithUnsavedEdits();

    // The notice bar's key of the settings file's line.
    static inline const QString kSettingsNotice = QStringLiteral("settings");
    // The notice bar's key of a failed save of the clocks while the program runs.
    static inline const QString kClockSaveNotice = QStringLiteral("clocksave");

    // Ends the program after that many seconds as Exit answered with Yes does, closing any box
    // or dialog first (those of the start-up too, when called before InitInstance, and those of
    // the exit, as a failed save's); < 0: never.
    void QuitAfter(int nSeconds);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // Saves now, without asking: the session is ending without Exit. An open dialog's unsaved
    // edit is saved as its own Save would save it, then the clocks; a dialog whose edit can't be
    // saved is named in a box at the exit.
    void SaveForSessionEnd();

    // Writes the settings when they changed; a failure, or the refusal to write over a file that
    // could not be read, goes to the error output.
    void SaveSettings();
    // The main window's place, display mode and Always on Top go to the settings.
    void KeepFramePlace();

    const WorkFolder m_folder;
    ClockList m_clocks;
    SettingsStore m_settings;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::unique_ptr<CPanelIcon> m_pPanel;  // gone before the main window
    std::unique_ptr<CClockNotices> m_pNotices;
    std::unique_ptr<COffsetChangeNotices> m_pChangeNotices;
    QPointer<CHelpWindow> m_pHelpWindow;
    std::unique_ptr<CSessionEnd> m_pSessionEnd;
    std::unique_ptr<CClockSaver> m_pSaver;
    bool m_bStarted = false;  // InitInstance has finished
    QStringList m_lostEdits;  // titles of the dialogs whose edits the session's end could not save
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "alarms/alarmsound.h"
#include "timemodel/fileresult.h"
#include "timemodel/localtime.h"

// What the program remembers beyond the four data files, kept in one TOML file of the working
// folder (quorvel.conf) that a user can read and edit. Read once at start-up and written whole at
// the exit; keys the program does not know (a user's own, a newer version's) are written back.

// A file longer than this is no settings file.
inline constexpr std::size_t kMaxSettingsBytes = std::size_t{1024} * 1024;

// The hours of a working day, on the 24-hour clock: from nStartHour to nEndHour.
struct WorkingHours {
    int nStartHour = 9;  // [0, 23]
    int nEndHour = 17;   // [1, 24], after nStartHour
    bool operator==(const WorkingHours&) const = default;
};

// An alarm put off by the user, to go off again at nDueSeconds.
struct PendingSnooze {
    std::string strAlarm;          // the alarm's name
    std::int64_t nRecord = 0;      // its record index in alarms.dat, 0 or more
    std::int64_t nDueSeconds = 0;  // Universal Time, seconds since 1970
    bool operator==(const PendingSnooze&) const = default;
};

// The main window's place and size in pixels.
struct WindowGeometry {
    int nX = 0;
    int nY = 0;
    int nWidth = 0;   // more than 0
    int nHeight = 0;  // more than 0
    bool operator==(const WindowGeometry&) const = default;
};

enum class SavedDisplayMode { Regular, Small };

struct SettingsLoadResult {
    enum class Status {
        Defaults,   // no file: the defaults are in use
        Loaded,     // the file's settings are in use
        KeptAside,  // damaged, or not a settings file: renamed to strKeptAs, the defaults in use
        Failed,     // could not be read, or damaged and could not be renamed: the defaults are in
                    // use and the file is never written over in this run
    };
    Status status = Status::Defaults;
    // KeptAside: why the file was not used (errno 0); Failed: the read or rename that failed.
    FileResult file;
    std::string strKeptAs;   // KeptAside: the path the file has now
    std::string strMessage;  // KeptAside and Failed: one line for the user, naming the file and why
};

class SettingsStore {
public:
    // The store of the file at strPath, holding the defaults until Load.
    explicit SettingsStore(std::string strPath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const std::string& Path() const { return m_strPath; }

    // Reads the file. A damaged one is renamed to "<file>.damaged-YYYYMMDD-HHMMSS" (now, the
    // wall clock's local time; a number is added when that name is taken) and never replaced.
    SettingsLoadResult Load(CLocalTime now);
    // Writes the settings whole: to a temporary file beside the file, renamed over it (a new file
    // is its owner's alone). Refused when the file could not be read at Load.
    FileResult Save();
    // A setting differs from what was loaded or last saved.
    bool Changed() const;

    // Setters that check their value return false, and change nothing, for a value out of range.
    // Texts must be UTF-8 without control characters.
    bool TwentyFourHourClock() const { return m_values.b24HourClock; }
    void SetTwentyFourHourClock(bool bOn) { m_values.b24HourClock = bOn; }

    SavedDisplayMode DisplayMode() const { return m_values.displayMode; }
    void SetDisplayMode(SavedDisplayMode mode) { m_values.displayMode = mode; }
    bool AlwaysOnTop() const { return m_values.bAlwaysOnTop; }
    void SetAlwaysOnTop(bool bOn) { m_values.bAlwaysOnTop = bOn; }
    bool ShowInPanel() const { return m_values.bShowInPanel; }
    void SetShowInPanel(bool bOn) { m_values.bShowInPanel = bOn; }
    bool CloseToPanel() const { return m_values.bCloseToPanel; }
    void SetCloseToPanel(bool bOn) { m_values.bCloseToPanel = bOn; }
    // The notice of where a window closed to the panel went has been shown: it is shown once.
    bool PanelNoticeShown() const { return m_values.bPanelNoticeShown; }
    void SetPanelNoticeShown(bool bShown) { m_values.bPanelNoticeShown = bShown; }

    // Nothing until a place was saved.
    std::optional<WindowGeometry> MainWindowGeometry() const { return m_values.mainWindow; }
    bool SetMainWindowGeometry(const std::optional<WindowGeometry>& geometry);

    // The hours of every city without hours of its own.
    WorkingHours DefaultWorkingHours() const { return m_values.defaultHours; }
    bool SetDefaultWorkingHours(WorkingHours hours);
    // A city's own hours, by its name; nothing when it has none.
    std::optional<WorkingHours> OwnWorkingHours(const std::string& strCity) const;
    // Nothing: the city takes the default hours again.
    bool SetOwnWorkingHours(const std::string& strCity, const std::optional<WorkingHours>& hours);
    // The city's own hours, else the default.
    WorkingHours WorkingHoursOf(const std::string& strCity) const;

    const std::vector<PendingSnooze>& Snoozes() const { return m_values.snoozes; }
    bool SetSnoozes(std::vector<PendingSnooze> snoozes);

    // The length last chosen for a snooze, in minutes [1, 1440]; nothing until one was chosen.
    std::optional<int> SnoozeMinutes() const { return m_values.nSnoozeMinutes; }
    bool SetSnoozeMinutes(int nMinutes);

    // The alarms' own sounds. Refused: an alarm's name or a sound's name that is not plain text,
    // a negative record index, a choice of the default.
    const std::vector<AlarmSoundChoice>& AlarmSounds() const { return m_values.alarmSounds; }
    bool SetAlarmSounds(std::vector<AlarmSoundChoice> choices);

    // Universal Time, seconds since 1970; nothing before the first exit.
    std::optional<std::int64_t> LastExit() const { return m_values.nLastExit; }
    void SetLastExit(std::int64_t nSeconds) { m_values.nLastExit = nSeconds; }

private:
    struct Values {
        bool b24HourClock = false;
        SavedDisplayMode displayMode = SavedDisplayMode::Regular;
        bool bAlwaysOnTop = false;
        bool bShowInPanel = true;  // where the desktop has a panel to show it in
        bool bCloseToPanel = false;
        bool bPanelNoticeShown = false;
        std::optional<WindowGeometry> mainWindow;
        WorkingHours defaultHours;
        std::map<std::string, WorkingHours> cityHours;
        std::vector<PendingSnooze> snoozes;
        std::optional<int> nSnoozeMinutes;
        std::vector<AlarmSoundChoice> alarmSounds;
        std::optional<std::int64_t> nLastExit;
        bool operator==(const Values&) const = default;
    };
    // The file as it was read, with the keys the store does not know.
    struct Document;
    // The known keys of a file; false when one holds what the store can't use (why says which).
    static bool ReadValues(const Document& document, Values& values, std::string& why);

    std::string m_strPath;
    Values m_values;
    Values m_saved;  // as loaded or last saved
    std::unique_ptr<Document> m_pDocument;
    // Why the file is never written over in this run; empty when it may be.
    std::string m_strLeftAlone;
};

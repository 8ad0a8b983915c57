#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QString>
#include <QtGlobal>

#include "alarms/alarmbook.h"
#include "alarms/alarmfile.h"
#include "alarms/alarmsound.h"
#include "platform/alertsignals.h"
#include "platform/unsavededits.h"
#include "timemodel/recordeditor.h"

class ClockList;
class SettingsStore;
class WorkFolder;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The Alarms dialog: the editor of alarms.dat. It lists the alarms by event name,
// shows the current record, and modifies, adds and deletes records once "Activate Modify" is
// ticked. Every Save and Delete is written to the file at once, through the alarm book, whose
// notices the event list follows. When alarms.dat can't be read whole, the alarms before the failed
// read are shown, the user is told, and nothing is written over the file.
//
// However the dialog ends (Close, Escape or the window's close box), the file is flushed and
// closed before exec() returns, so the caller can plan the alarms again at once. exec() returns
// QDialog::Accepted only for Close.
//
// Each alarm's own sound is chosen in the Sound list while the alarm is modified or added, kept
// in the settings when it is saved, and follows its alarm through the book's changes; Play plays
// the sound shown, at any time.
class CAlarmsDlg : public QDialog, public IUnsavedEdits {
    Q_OBJECT
public:
    // The clock list is handed on to the city picker of Browse Cities; settings keep the alarms'
    // sounds and must outlive the dialog.
    CAlarmsDlg(ClockList& clocks, const WorkFolder& folder, SettingsStore& settings, QWidget* parent);
    ~CAlarmsDlg() override;

    // Every ending: alarms.dat is flushed to disk and closed first.
    void done(int nResult) override;
    // An alarm being modified or added and not yet saved.
    bool HasUnsavedEdits() const override { return m_editor.SaveMode() != EditMode::Browse; }
    bool SaveUnsavedEdits() override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    // Members exchanged with the controls (UpdateData).
    QString m_strMonth;            // the month list's text
    QString m_strCity;             // at most 25 characters
    QString m_strCountry;          // at most 35 characters
    quint16 m_nAdvance = 0;        // 0..59
    QString m_strEvent;            // at most 24 characters
    QString m_strFrequency;        // the frequency list's text
    QString m_strListSel;          // selected entry of the event list
    QString m_strMessage;          // lines joined by CR LF as stored, at most 199 characters
    QString m_strStatus;           // the status list's text
    QString m_strAmPm;             // the am/pm list's text; its first entry, "am", at first
    quint16 m_nHour = 1;           // 1..12
    quint16 m_nMinute = 0;         // 0..59
    quint16 m_nDay = 1;            // 1..31
    qint16 m_nLocation = -1;       // 0 Local, 1 Remote, -1 neither
    std::uint8_t m_nWeekdays = 0;  // the Days boxes ticked, as CAlarm::nWeekdays
    AlarmSound m_sound;            // the Sound list's entry
    // The record's bytes of the city and country shown (read or picked): a name that isn't UTF-8
    // shows with replacement characters and is saved by its bytes.
    std::string m_strCityBytes;
    std::string m_strCountryBytes;

    AlarmBook m_book;              // alarms.dat, open for reading and writing while shown
    std::int64_t m_nCurrent = -1;  // alarm index of the current record, -1 none
    RecordEditor m_editor;         // the mode, what is enabled in it and the buttons' captions
    StoredAlarm m_record;          // the current alarm as last read or saved

    // Writes the members into the controls (false), or reads and checks them (true); a refused
    // field shows its message, takes the focus and the result is false.
    bool UpdateData(bool bSaveAndValidate);

    void FillCombo(QComboBox* pList, const QString& strItems, int nPosition);
    // Fills the event list anew from the book; a failed read is told.
    void FillEventList();
    // The same from the alarms that read hands on; returns its result.
    FileResult FillEventList(const std::function<FileResult(const AlarmVisitor&)>& read);
    void RecordToFields();
    // The alarm the fields hold, made from the current one.
    CAlarm FieldsToRecord() const;
    // Shows the box as the editor has it; with the box cleared, the current record again (unsaved
    // edits are dropped). Then UpdateButtons.
    void ShowEditorState();
    // Enables the buttons and the event list, sets the buttons' run-time captions and the record's
    // read-only state as the editor says.
    void UpdateButtons();
    void SetReadOnly(bool bReadOnly);

    // The handlers of the buttons and of the event list.
    void OnModify();
    void OnAdd();
    void OnSave();
    void OnDelete();
    void OnCancelEdit();
    void OnEventListChange();
    void OnEntryClicked(int nRow);
    // Shows the first alarm in file order with the name of the entry at nRow.
    void ShowEntry(int nRow);
    // Mends the event list after a change the book made.
    void OnAlarmChange(const AlarmChange& change);
    void OnBrowseCities();
    void OnClose();
    // An entry of the Sound list chosen by the user: Choose File... asks for the file.
    void OnSoundChosen(int nRow);
    void OnPlay();

    // The Sound list showing sound: the entry of a file (or of a theme's sound the list does not
    // offer) is made for it, before Choose File...
    void ShowSound(const AlarmSound& sound);
    AlarmSound SoundAt(int nRow) const;
    // The row of Choose File...
    int ChooseFileRow() const;
    // Keeps the sound as the alarm's own, in the settings.
    void KeepSound(const AlarmRef& alarm, const AlarmSound& sound);

    static constexpr int kMaxEvent = kAlarmEventBytes;
    static constexpr int kMaxCity = kAlarmCityBytes;
    static constexpr int kMaxCountry = kAlarmCountryBytes;
    static constexpr int kMaxMessage = kAlarmMessageBytes;

    // One entry of the event list, row for row; the list shows the name as UTF-8.
    struct EventEntry {
        std::string bytes;         // the name as the file holds it: a name that isn't UTF-8 is still found
        std::int64_t nIndex = -1;  // the record's index in alarms.dat
    };
    // Where the entry stands, or would stand, in the event list: by name without regard to case, records
    // of the same name in file order.
    std::vector<EventEntry>::const_iterator EntryPlace(const EventEntry& entry) const;
    // The entry of the first record in file order with these bytes, among the entries.
    std::vector<EventEntry>::const_iterator FirstEntryOf(const std::string& bytes) const;
    // Takes the removed records' entries out of the event list and puts the added ones in their sorted
    // places, with nothing selected; fills the list anew when an entry to remove isn't there.
    void UpdateEventList(const std::vector<EventEntry>& removed, std::vector<EventEntry> added);

    void OnInitDialog();
    // Selects the first entry of the event list that begins with text (any case), without treating it
    // as the user's choice; an empty text selects the first entry, no match changes nothing.
    void SelectEventEntry(const QString& text);
    // Highlights the current record's own entry (none without one), without treating it as the
    // user's choice.
    void SelectCurrentEntry();
    void SelectListText(QComboBox* pList, const QString& text);
    void ReportFileError(const QString& strWhat, const FileResult& failure);
    // alarms.dat could not be read whole: what is shown is what was read, and nothing is saved.
    void ReportReadFailure(const FileResult& failure);
    QPushButton* Button(int nId) const;

    ClockList& m_clocks;
    const WorkFolder& m_folder;  // where its files are
    SettingsStore& m_settings;
    std::vector<EventEntry> m_entries;  // the event list's entries, in its order
    QListWidget* m_pEventList = nullptr;
    QLineEdit* m_pEvent = nullptr;
    QComboBox* m_pMonth = nullptr;
    QLineEdit* m_pDay = nullptr;
    QLineEdit* m_pHour = nullptr;
    QLineEdit* m_pMinute = nullptr;
    QComboBox* m_pAmPm = nullptr;
    QButtonGroup* m_pLocation = nullptr;
    QLineEdit* m_pCity = nullptr;
    QLineEdit* m_pCountry = nullptr;
    QComboBox* m_pFrequency = nullptr;
    QLineEdit* m_pAdvance = nullptr;
    QPlainTextEdit* m_pMessage = nullptr;
    QComboBox* m_pStatus = nullptr;
    QComboBox* m_pSound = nullptr;
    int m_nSoundRow = 0;  // the Sound list's entry before Choose File... was chosen
    QCheckBox* m_pActivate = nullptr;
    std::array<QCheckBox*, 7> m_dayBoxes{};  // the Days boxes, Sunday first (by weekday)
    // The Days row is shown for an alarm on chosen days; its boxes change only while editing.
    void UpdateDayBoxes();
    bool m_bInitialized = false;
    bool m_bProgrammatic = false;  // the event list is being changed by the dialog, not the user
    int m_nRowChosen = -1;         // the entry the user's latest change of selection chose
};

// What the alert signals play for an alarm's sound.
AlarmSoundToPlay SoundToPlay(const AlarmSound& sound);

#pragma once

#include <cstdint>

#include <QDialog>
#include <QString>
#include <QtGlobal>

#include "platform/unsavededits.h"
#include "timemodel/citydatabase.h"
#include "timemodel/citydb.h"
#include "timemodel/recordeditor.h"

class ClockList;
class WorkFolder;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// City List Maintenance: the editor of cityinfo.dat. It shows one city at a time as a form,
// steps through the database or jumps to a city through the picker, and once "Activate Modify" is
// ticked modifies, adds and deletes cities through the database, which writes each Save and
// Delete to the file at once. The clock list follows the database's changes while the dialog is
// open: saving a city moves its open clock (and the base offset, for the base city), deleting a
// city marks its clocks as no longer open.
class CCityListDlg : public QDialog, public IUnsavedEdits {
    Q_OBJECT
public:
    CCityListDlg(ClockList& clocks, const WorkFolder& folder, QWidget* parent);
    ~CCityListDlg() override;

    enum Mode : qint16 { ModeBrowse = 0, ModeModify = 1, ModeAdd = 2 };

    // Where the dialog stands: the index of the current record (-1 when there is none) and the
    // mode (browse, modify or add).
    std::int64_t CurrentRecord() const { return m_nCurRecord; }
    qint16 CurrentMode() const { return static_cast<qint16>(m_editor.SaveMode()); }
    // A new city being entered, or a form that differs from the record it shows.
    bool HasUnsavedEdits() const override;
    bool SaveUnsavedEdits() override;

protected:
    void showEvent(QShowEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    // Members exchanged with the edits (UpdateData).
    QString m_strCity;          // at most 25 bytes of UTF-8
    QString m_strCountry;       // at most 35
    QString m_strFacts;         // as stored (CR LF line breaks), at most 299
    qint16 m_nEndHour = 1;      // 1..12
    qint16 m_nBeginHour = 1;    // 1..12
    qint16 m_nZoneHours = 0;    // 0..13
    qint16 m_nDstHours = 0;     // 0..2
    qint16 m_nZoneMinutes = 0;  // 0..59

    CityDatabase m_cities;           // cityinfo.dat, open for reading and writing while the dialog lives
    std::int64_t m_nCurRecord = -1;  // index of the current record, -1 when there is none
    RecordEditor m_editor;           // the mode, and what is enabled in it
    CityInfo m_record;               // the current city as last read or written
    // The positions LoadFields selected in the earlier/later list, the kind list and the eight
    // rule lists, and whether the user chose in them (or refilled them) since: a list left alone
    // keeps the city's value as it was read, even one it can't show.
    int m_nLoadedSide = -1;
    int m_nLoadedKind = -1;
    int m_nLoadedRule[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    bool m_bRuleTouched[8] = {};

    // Writes the members into the edits (false), or reads and checks them (true); a refused
    // field shows its message, takes the focus and the result is false.
    bool UpdateData(bool bSaveAndValidate);

    // The steps of the dialog.
    // The day lists of a rule on specific dates are those of the given months.
    void SetRuleLists(int nKind, int nBeginMonth, int nEndMonth);
    void SetRuleListsOfRecord();
    void LockRuleLists();
    void LockList(QComboBox* pList);
    void LockRuleList(QComboBox* pList);
    // Tells a screen reader which city the form shows now.
    void AnnounceRecordShown();
    void LoadFields();
    // The current city with the form's values: a field the user left as it was loaded keeps the
    // city's value, and so its bytes.
    CityInfo StoreFields() const;
    // The city shown now becomes nIndex's of the database (-1: none, an empty form).
    void ShowCity(std::int64_t nIndex);
    void ShowCurrentRecord();
    // Shows the box as the editor has it; with the box cleared, the record again. Then what the
    // editor enables, and the fields editable or locked.
    void UpdateModifyState();
    void ShowEditorButtons();

    // The handlers of the buttons and lists.
    void OnNextCity();
    void OnPreviousCity();
    void OnBrowseCities();
    void OnModify();
    void OnAdd();
    void OnSave();
    void OnDelete();
    void OnCancelEdit();
    void OnKindChange();
    void OnMonthChange(QComboBox* pMonth, QComboBox* pDays);
    void OnClose();

    static constexpr int kMaxCity = 25;
    static constexpr int kMaxCountry = 35;
    static constexpr int kMaxFacts = 299;

    void OnInitDialog();
    void ShowWarning(const QString& strText);
    // strWhat, then the failure's file and reason.
    void ReportFileError(const QString& strWhat, const FileResult& failure);
    QPushButton* Button(int nId) const;
    QComboBox* List(int nId) const;
    QLineEdit* Edit(int nId) const;

    ClockList& m_clocks;
    const WorkFolder& m_folder;  // where its files are
    QCheckBox* m_pActivate = nullptr;
    QPlainTextEdit* m_pFacts = nullptr;
    bool m_bInitialized = false;
};

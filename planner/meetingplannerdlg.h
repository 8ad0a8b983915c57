#pragma once

#include <vector>

#include <QDialog>

#include "meeting/plan.h"

class ClockList;
class SettingsStore;
class WorkFolder;
class CPlanModel;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableView;

// "Meeting Planner": the open clocks' cities side by side over the hours of a date on the base
// clock, the hours that suit every city, and a chosen hour copied or saved as an invitation. Its
// rows are its own: adding or removing one leaves the clocks alone. The working hours of the
// cities are kept in the settings.
class CMeetingPlannerDlg : public QDialog {
    Q_OBJECT
public:
    // The clock list is read, never changed (the city picker takes it as it is).
    CMeetingPlannerDlg(ClockList& clocks, const WorkFolder& folder, SettingsStore& settings, QWidget* pParent);
    ~CMeetingPlannerDlg() override;

    // The plan shown now.
    const MeetingPlan& Plan() const;
    const std::vector<PlanRow>& Rows() const { return m_rows; }
    // Shows the plan of another date.
    void SetDate(CLocalTime day);
    // The selected hour's column, or -1.
    int SelectedColumn() const { return m_nColumn; }
    void SelectColumn(int nColumn);
    // Every row's local time of the selected hour, as Copy puts it on the clipboard.
    QString SlotText() const;
    // Adds a row for the city (its name in the database), as Add City does after the picker.
    void AddCity(const std::string& strCity);

    QDateEdit* DateEdit() const { return m_pDate; }
    QTableView* Table() const { return m_pTable; }
    QListWidget* BestList() const { return m_pBest; }
    QLabel* SelectedLabel() const { return m_pSelected; }
    QComboBox* DurationList() const { return m_pDuration; }
    QLineEdit* SubjectEdit() const { return m_pSubject; }

protected:
    // A new theme: the shades follow the palette.
    void changeEvent(QEvent* pEvent) override;

private:
    void BuildRows();
    void FitToTable();
    void Replan();
    void ShowBest();
    void ShowRowHours();
    void OnHoursChanged();
    void OnAddCity();
    void OnRemoveCity();
    void OnCopy();
    void OnInvitation();
    int DurationMinutes() const;
    CLocalTime ShownDay() const;

    ClockList& m_clocks;
    const WorkFolder& m_folder;
    SettingsStore& m_settings;
    PlanZone m_base;
    std::vector<PlanRow> m_rows;
    CPlanModel* m_pModel = nullptr;
    int m_nColumn = -1;
    bool m_bFilling = false;

    QDateEdit* m_pDate = nullptr;
    QPushButton* m_btnPrevious = nullptr;
    QPushButton* m_btnNext = nullptr;
    QTableView* m_pTable = nullptr;
    QLabel* m_pBestLabel = nullptr;
    QListWidget* m_pBest = nullptr;
    QLabel* m_pSelected = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnRemove = nullptr;
    QLabel* m_pHoursLabel = nullptr;
    QSpinBox* m_pFrom = nullptr;
    QSpinBox* m_pTo = nullptr;
    QComboBox* m_pDuration = nullptr;
    QLineEdit* m_pSubject = nullptr;
    QPushButton* m_btnCopy = nullptr;
    QPushButton* m_btnInvitation = nullptr;
};

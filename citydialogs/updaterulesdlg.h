#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include <QDialog>

#include "timemodel/localtime.h"
#include "timemodel/rulerefresh.h"

class ClockList;
class WorkFolder;
class QLabel;
class QTreeWidget;

// Update Daylight Saving Rules: the cities whose offset or rule the system's zone data changes
// for the coming 365 days, each with its rule now and the new one, and a check box that is ticked
// for the records the program made and unticked for those the user edited.
class CUpdateRulesDlg : public QDialog {
    Q_OBJECT
public:
    CUpdateRulesDlg(std::vector<RuleChange> changes, CLocalTime firstDay, QWidget* pParent = nullptr);

    // The changes whose boxes are ticked, in file order.
    std::vector<RuleChange> Chosen() const;

private:
    std::vector<RuleChange> m_changes;
    QTreeWidget* m_pList = nullptr;
};

// The rule of a record in words: its standard offset, then its daylight-saving rule.
QString RuleInWords(const CityRecord& rec);

// The whole command: compares, asks, writes the chosen records into the folder's cityinfo.dat, recomputes the
// open clocks' offsets and says how many cities changed. onChanged runs after a write, so the
// caller repaints the clocks. Returns the number of cities written.
int RunUpdateRules(QWidget* pOwner, ClockList& clocks, const WorkFolder& folder, CLocalTime now,
                   const std::function<void()>& onChanged = {});

// Test seam: runs at the start of the comparison, on the thread that compares, with the flag that
// cancels it; an empty function removes it.
void SetRulePlanProbe(std::function<void(const std::atomic<bool>& cancel)> probe);

// The quiet comparison of start-up: whether any record the program made is out of date.
bool ProgramMadeRulesOutOfDate(const WorkFolder& folder, CLocalTime now);

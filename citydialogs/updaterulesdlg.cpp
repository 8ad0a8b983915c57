/*
 * Compares the city records with the system's zone data, lets the user tick the changed rules to
 * take, and writes those into the city file. RunUpdateRules drives the sequence: plan on a worker
 * thread, dialog, write, note in the rule state file, clock recomputation, outcome message. A
 * cancel, a failed read or an empty choice ends it with 0 before the file is opened for writing.
 * ProgramMadeRulesOutOfDate uses the same planning function on the calling thread and shows
 * nothing. The dialog itself holds the plan and the ticks and writes no file.
 */
#include "citydialogs/updaterulesdlg.h"

#include <algorithm>
#include <atomic>

#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QScreen>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/messagebox.h"
#include "resources/dlg_updaterules.h"
#include "resources/messages.h"
#include "startup/workfolder.h"
#include "timemodel/clocklist.h"

namespace {

QString HoursInWords(int nHours)
{
    return nHours == 1 ? QStringLiteral("1 hour") : QStringLiteral("%1 hours").arg(nHours);
}

// The changes the zone data asks for; opened tells whether cityinfo.dat could be read. Nothing is
// planned once pCancel turns true.
std::vector<RuleChange> PlanFromFile(const WorkFolder& folder, CLocalTime now, FileResult& opened,
                                     const std::atomic<bool>* pCancel = nullptr)
{
    const RecordList<CityRecord> cities = ReadCityRecords(folder.CityFile());
    // An empty plan has three causes: a failed read, a cancel, or no change to make. Callers tell
    // them apart by opened and the cancel flag, so those must be looked at before the list is
    // taken to mean "nothing to do".
    opened = cities.read;
    if (!opened || (pCancel && pCancel->load()))
        return {};
    ZoneRuleCache cache;
    return PlanRuleRefresh(cities.records, now, EarlierRulePeriods(ReadRuleRefreshState(folder.RuleStateFile())), cache,
                           pCancel);
}

std::function<void(const std::atomic<bool>&)>& PlanProbe()
{
    // A local static is constructed on first use. Returning it by reference lets SetRulePlanProbe
    // assign through this function.
    static std::function<void(const std::atomic<bool>&)> probe;
    return probe;
}

// The same, on a thread of its own: reading the zone data of every city takes a second or two,
// during which the windows go on painting and ticking. A busy cursor and, when it lasts, a box
// that blocks the other windows say that the command works. Its Cancel stops the comparison before
// the next city; bCancelled then says so and nothing is planned. The program's end (an ending
// signal ends every loop) cancels it the same way, so the end never waits for the comparison.
std::vector<RuleChange> PlanWhilePainting(QWidget* pOwner, const WorkFolder& folder, CLocalTime now, FileResult& opened,
                                          bool& bCancelled)
{
    // Override cursors stack, so this needs the matching restoreOverrideCursor below. An early
    // return added in between would leave the busy cursor on.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Minimum and maximum are both 0, which gives a moving busy bar: the number of steps isn't
    // known here.
    QProgressDialog progress(QString::fromUtf8(kUpdateRulesComparing), QString::fromUtf8(kUpdateRulesStop), 0, 0,
                             pOwner);
    progress.setWindowTitle(QString::fromUtf8(kUpdateRulesCaption));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(300);
    progress.setValue(0);  // starts the wait before the box shows
    // Atomic because this thread sets it while the worker reads it.
    std::atomic<bool> bCancel = false;
    QObject::connect(&progress, &QProgressDialog::canceled, [&bCancel] { bCancel = true; });
    std::vector<RuleChange> changes;
    // Copied here so that the worker uses its own copy and doesn't touch the shared slot while
    // SetRulePlanProbe may assign to it.
    const std::function<void(const std::atomic<bool>&)> probe = PlanProbe();
    std::atomic<bool> bPlanned = false;
    // The worker writes changes and opened by reference without a lock. That holds because this
    // function doesn't touch either until wait() has returned.
    QThread* pThread = QThread::create([&changes, &opened, &folder, now, probe, &bCancel, &bPlanned] {
        if (probe)
            probe(bCancel);
        changes = PlanFromFile(folder, now, opened, &bCancel);
        // Set last, so true means that the plan is complete.
        bPlanned = true;
    });
    QEventLoop loop;
    // Connected before start, or a quick worker could finish unnoticed and the loop would never
    // quit. The signal comes from the worker while the loop object lives on this thread, so quit
    // is queued and runs inside exec, even if the worker is done before exec begins.
    QObject::connect(pThread, &QThread::finished, &loop, &QEventLoop::quit);
    pThread->start();
    // Input goes to the box once it shows; before that the loop takes none.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop ends before the comparison only when the program's loops were told to end.
    if (!bPlanned)
        bCancel = true;
    // A QThread must not be deleted while it runs, and the lambda refers to locals of this
    // function, so both have to outlive the worker.
    pThread->wait();
    delete pThread;
    QApplication::restoreOverrideCursor();
    // A Cancel that arrives after the last city still counts: the finished plan is then thrown
    // away below.
    bCancelled = bCancel;
    if (bCancelled)
        changes.clear();
    return changes;
}

}  // namespace

void SetRulePlanProbe(std::function<void(const std::atomic<bool>& cancel)> probe)
{
    // Takes effect at the next PlanWhilePainting; a comparison already running keeps its copy.
    PlanProbe() = std::move(probe);
}

QString RuleInWords(const CityRecord& rec)
{
    // Both texts go in through one arg call, so a "%" sequence in the first can't be taken for the
    // second placeholder.
    return QString::fromUtf8(kRuleInWords)
        .arg(QString::fromStdString(DescribeStandardOffset(rec)), QString::fromStdString(DescribeDstRule(rec)));
}

CUpdateRulesDlg::CUpdateRulesDlg(std::vector<RuleChange> changes, CLocalTime firstDay, QWidget* pParent)
    : QDialog(pParent), m_changes(std::move(changes))
{
    setWindowTitle(QString::fromUtf8(kUpdateRulesCaption));
    setObjectName(QStringLiteral("CUpdateRulesDlg"));
    auto* pLayout = new QVBoxLayout(this);
    auto* pIntro = new QLabel(
        QString::fromUtf8(kUpdateRulesIntro).arg(QString::fromStdString(firstDay.Format(kUpdateRulesDayFormat))), this);
    pIntro->setTextFormat(Qt::PlainText);
    pIntro->setWordWrap(true);
    pLayout->addWidget(pIntro);

    m_pList = new QTreeWidget(this);
    m_pList->setRootIsDecorated(false);
    m_pList->setHeaderLabels({QString::fromUtf8(kUpdateRulesCityColumn), QString::fromUtf8(kUpdateRulesRuleColumn)});
    m_pList->setAccessibleName(QString::fromUtf8(kUpdateRulesListName));
    // Reads m_changes because the parameter has been moved from. Row i of the list stands for
    // m_changes[i], and Chosen relies on that, so the rows must not be sorted, skipped or
    // regrouped.
    for (const RuleChange& change : m_changes) {
        auto* pItem = new QTreeWidgetItem(m_pList);
        pItem->setText(0,
                       QString::fromUtf8(kUpdateRulesCityItem)
                           .arg(QString::fromStdString(CityName(change.oldRecord)),
                                QString::fromStdString(CityCountry(change.oldRecord))));
        pItem->setToolTip(0, QString::fromStdString(change.strZone));

        QString newRule = RuleInWords(change.newRecord);
        // Added when even the new rule misstates some hours; with 0 the rule stands alone.
        if (change.nWrongHours > 0)
            newRule += QString::fromUtf8(kRuleWrongHours).arg(change.nWrongHours);
        pItem->setText(1,
                       QString::fromUtf8(kUpdateRulesNowAndNew).arg(RuleInWords(change.oldRecord), newRule) + u'\n' +
                           QString::fromUtf8(kUpdateRulesWrongHours)
                               .arg(HoursInWords(change.nOldWrongHours), HoursInWords(change.nWrongHours)));
        pItem->setToolTip(1, pItem->text(1));
        pItem->setFlags(pItem->flags() | Qt::ItemIsUserCheckable);
        pItem->setCheckState(0, change.bProgramMade ? Qt::Checked : Qt::Unchecked);
    }
    m_pList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    pLayout->addWidget(m_pList);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
    // Wide enough for both rules side by side where the screen allows.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1024, 768);
    // On an available area of 1920 x 1080 this gives 1160 x 420; at 1024 x 768 the width becomes
    // 921 and the height stays 420.
    resize(std::min(1160, screen.width() * 9 / 10), std::min(420, screen.height() * 8 / 10));
}

std::vector<RuleChange> CUpdateRulesDlg::Chosen() const
{
    std::vector<RuleChange> chosen;
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
        if (m_pList->topLevelItem(i)->checkState(0) == Qt::Checked)
            chosen.push_back(m_changes.at(static_cast<std::size_t>(i)));
    return chosen;
}

int RunUpdateRules(QWidget* pOwner, ClockList& clocks, const WorkFolder& folder, CLocalTime now,
                   const std::function<void()>& onChanged)
{
    FileResult opened;
    bool bCancelled = false;
    const std::vector<RuleChange> changes = PlanWhilePainting(pOwner, folder, now, opened, bCancelled);
    // Tested before opened and the empty list, since a cancel empties the plan whatever the read
    // gave.
    if (bCancelled)
        return 0;
    if (!opened) {
        ShowMessageBox(
            pOwner, QString::fromUtf8(kUpdateRulesCantRead).arg(QString::fromStdString(folder.Shown(opened).Message())),
            kCaptionWarning, MsgIcon::Warning);
        return 0;
    }
    if (changes.empty()) {
        ShowMessageBox(pOwner, QString::fromUtf8(kUpdateRulesNothingToDo), kCaptionReminder, MsgIcon::Information);
        return 0;
    }
    CUpdateRulesDlg dlg(changes, StartOfDay(now), pOwner);
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    const std::vector<RuleChange> chosen = dlg.Chosen();
    if (chosen.empty())
        return 0;

    // Opened for writing after the dialog has closed, so the file isn't held open while the user
    // decides.
    CityFile file;
    if (const FileResult openedToWrite = file.Open(folder.CityFile(), RecordFile::Mode::ReadWrite); !openedToWrite) {
        ShowMessageBox(pOwner,
                       QString::fromUtf8(kUpdateRulesNoCityChanged)
                           .arg(QString::fromStdString(folder.Shown(openedToWrite).Message())),
                       kCaptionWarning, MsgIcon::Warning);
        return 0;
    }
    const RuleWriteResult written = WriteRuleChanges(file, chosen);
    file.Close();
    // Leaves before the state is noted and the clocks are recomputed, as both belong to a write
    // that succeeded.
    if (!written.written) {
        ShowMessageBox(pOwner, QString::fromStdString(folder.Shown(written.written).Message()), kCaptionWarning,
                       MsgIcon::Warning);
        return 0;
    }
    // Remembered, so these records count as the program's own at the next refresh.
    RuleRefreshState state = ReadRuleRefreshState(folder.RuleStateFile());
    const CLocalTime firstDay = StartOfDay(now);
    // Each day is noted once: a second refresh on the same day finds its entry and adds none.
    if (std::find(state.madeFor.begin(), state.madeFor.end(), firstDay) == state.madeFor.end())
        state.madeFor.push_back(firstDay);
    // A failure here doesn't undo the records already written; it adds a sentence to the outcome
    // and turns its icon into a warning.
    const FileResult noted = WriteRuleRefreshState(state, folder.RuleStateFile());

    // Has to follow the write and the Close, because it is given the city file that now holds the
    // new rules. The callback comes after it, so a repaint finds the new offsets.
    clocks.RecomputeClockOffsets(now, folder.CityFile());
    if (onChanged)
        onChanged();
    QString outcome = written.nWritten == 1 ? QString::fromUtf8(kUpdateRulesOneUpdated)
                                            : QString::fromUtf8(kUpdateRulesManyUpdated).arg(written.nWritten);
    if (!written.reopened)
        outcome += QString::fromUtf8(kUpdateRulesNotReopened)
                       .arg(QString::fromStdString(folder.Shown(written.reopened).Message()));
    if (!noted)
        outcome +=
            QString::fromUtf8(kUpdateRulesStateNotWritten).arg(QString::fromStdString(folder.Shown(noted).Message()));
    ShowMessageBox(pOwner, outcome, kCaptionReminder, !noted ? MsgIcon::Warning : MsgIcon::Information);
    return written.nWritten;
}

bool ProgramMadeRulesOutOfDate(const WorkFolder& folder, CLocalTime now)
{
    FileResult opened;
    const RuleRefreshState state = ReadRuleRefreshState(folder.RuleStateFile());
    const std::string zoneData = ReadZoneDataVersion(kZoneDataVersionFile);
    // An unreadable city file yields an empty plan and so false, without a message. One change
    // that qualifies is enough to stop the search.
    for (const RuleChange& change : PlanFromFile(folder, now, opened))
        if (change.bProgramMade && WorthTelling(change, state, zoneData))
            return true;
    return false;
}

// The Alarms dialog driven through its widgets on the offscreen platform, each test in its own
// temporary working folder with its own alarms.dat, named to the dialog.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "alarmdialogs/alarmsdlg.h"
#include "alarms/alarmplan.h"
#include "citydialogs/selectcitydlg.h"
#include "platform/filechooser.h"
#include "platform/messagebox.h"
#include "platform/simplecombo.h"
#include "resources/dlg_alarms.h"
#include "resources/messages.h"
#include "settings/settings.h"
#include "tests/support/alarmtestutil.h"
#include "tests/support/alertrecorder.h"
#include "tests/support/iofaults.h"
#include "tests/support/readfaults.h"
#include "tests/support/testappservices.h"
#include "tests/support/testfolder.h"
#include "timemodel/clocklist.h"

using namespace alarmtest;

namespace {

// Fields left out are 0, so At(1995, 6, 2) is midnight on June 2 and At(1995, 6, 1, 14, 10) is
// 14:10:00.
CLocalTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return CLocalTime::FromFields(y, mo, d, h, mi, s);
}

// The events of the alarm file at strPath, in the file's order.
QStringList FileEvents(const std::string& strPath)
{
    QStringList names;
    // The file is read apart from the dialog, so a test sees what has reached the disk and not
    // what the dialog still holds in its controls. records is a data member, so the loop's
    // reference keeps the returned result alive until the loop ends.
    for (const AlarmRecord& rec : ReadAlarmRecords(strPath).records)
        names << QString::fromStdString(AlarmEvent(rec));
    return names;
}

// The entries from top to bottom as displayed, which is the sorted order; FileEvents gives the
// same names in record order. Comparing the two shows whether a test depends on the list or on the
// file.
QStringList ListEntries(const CAlarmsDlg& dlg)
{
    QStringList names;
    const auto* pList = Control<QListWidget>(&dlg, IdAlarms::EventList);
    for (int i = 0; i < pList->count(); ++i)
        names << pList->item(i)->text();
    return names;
}

QString HighlightedEntry(const CAlarmsDlg& dlg)
{
    const auto selected = Control<QListWidget>(&dlg, IdAlarms::EventList)->selectedItems();
    return selected.isEmpty() ? QStringLiteral("<none>") : selected.first()->text();
}

// What the dialog shows of the current record, as one line.
QString ShownRecord(const CAlarmsDlg& dlg)
{
    auto text = [&](int nId) { return Control<QLineEdit>(&dlg, nId)->text(); };
    auto list = [&](int nId) { return Control<QComboBox>(&dlg, nId)->currentText(); };
    // 0 for the local button, 1 for the remote one and -1 when neither is checked. The third value
    // is what a dialog without a record shows, as openWithoutFile expects.
    const int nLocation = Control<QRadioButton>(&dlg, IdAlarms::Local)->isChecked() ? 0
        : Control<QRadioButton>(&dlg, IdAlarms::Remote)->isChecked()                ? 1
                                                                                    : -1;
    // The first arg() call fills nine places at once, the lowest numbers %1 to %9; the second
    // fills the four that are left, %10 to %13. The second call also searches the text put in by
    // the first, so keep a percent sign followed by a digit out of the test records. An empty
    // field leaves its separators: the blank form reads "|Jan. 1|1:0 am|-1|, |Daily|0||Enabled".
    return QStringLiteral("%1|%2 %3|%4:%5 %6|%7|%8, %9|%10|%11|%12|%13")
        .arg(text(IdAlarms::Event), list(IdAlarms::Month), text(IdAlarms::Day), text(IdAlarms::Hour),
             text(IdAlarms::Minute), list(IdAlarms::AmPm), QString::number(nLocation), text(IdAlarms::City),
             text(IdAlarms::Country))
        .arg(list(IdAlarms::Frequency), text(IdAlarms::Advance),
             Control<QPlainTextEdit>(&dlg, IdAlarms::Message)->toPlainText(), list(IdAlarms::Status));
}

// Enabled (+) or disabled (-) buttons, the box, the list and whether the record is editable.
QString ButtonStates(const CAlarmsDlg& dlg)
{
    // isEnabled() is the effective state: a control inside a disabled parent counts as disabled
    // too.
    auto on = [&](int nId) { return QString(Control<QWidget>(&dlg, nId)->isEnabled() ? u'+' : u'-'); };
    // The Event edit stands for the whole record here. City and Country are no measure of it: they
    // stay read-only during an edit as well, which stateTable checks by itself.
    const bool bEditable = !Control<QLineEdit>(&dlg, IdAlarms::Event)->isReadOnly();
    // Here arg() can be chained one value at a time, as a '+' or '-' put in can't be taken for
    // another place marker.
    QString s = QStringLiteral("box%1 mod%2 add%3 del%4 can%5 save%6 browse%7 close%8 list%9 ")
                    .arg(QString(Control<QCheckBox>(&dlg, IdAlarms::ActivateModify)->isChecked() ? u'+' : u'-'))
                    .arg(on(IdAlarms::Modify))
                    .arg(on(IdAlarms::Add))
                    .arg(on(IdAlarms::Delete))
                    .arg(on(IdAlarms::Cancel))
                    .arg(on(IdAlarms::Save))
                    .arg(on(IdAlarms::BrowseCities))
                    .arg(on(IdAlarms::Close))
                    .arg(on(IdAlarms::EventList));
    return s + (bEditable ? QStringLiteral("editable") : QStringLiteral("read-only"));
}

// The expected states are compared as whole strings, spaces and order included. A field added to
// ButtonStates has to be added to these five constants and to the states written out in the tests.
const QString kBrowsing = QStringLiteral("box- mod- add- del- can- save- browse- close+ list+ read-only");
// Ticking the box opens Modify, Add, Delete and Cancel and shuts Close; the fields stay read-only
// until Modify or Add is clicked.
const QString kTicked = QStringLiteral("box+ mod+ add+ del+ can+ save- browse- close- list+ read-only");
// The list is disabled during an edit, so a click can't make another record current while the
// fields hold unsaved text. Only the button that started the edit stays enabled of the three.
const QString kModifying = QStringLiteral("box+ mod+ add- del- can+ save+ browse+ close- list- editable");
const QString kAdding = QStringLiteral("box+ mod- add+ del- can+ save+ browse+ close- list- editable");
// Differs from kBrowsing although the box is unticked in both: after a deletion Modify, Add,
// Delete and Cancel stay enabled beside Close. Another deletion or an edit can therefore follow
// without a tick, and helpers such as SavedIndex must look at the button before they tick.
const QString kAfterDelete = QStringLiteral("box- mod+ add+ del+ can+ save- browse- close+ list+ read-only");

// Whether this process holds the alarm file at strPath open: its descriptors as the system lists
// them.
bool AlarmFileIsOpen(const std::string& strPath)
{
    // The links under /proc/self/fd give resolved paths, so the path asked about is resolved in
    // the same way first; a temporary folder reached through a symbolic link would otherwise not
    // compare equal. The weak form also accepts a path whose file doesn't exist.
    const std::filesystem::path file = std::filesystem::weakly_canonical(strPath);
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        // The error code keeps read_symlink from throwing. On a failure it returns an empty path,
        // which matches no file, so the loop goes on to the next descriptor.
        std::error_code ec;
        if (std::filesystem::read_symlink(fd.path(), ec) == file)
            return true;
    }
    return false;
}

// The alarm most tests start from; they vary just the name, the day and the message. The month
// counts from 0, so 2 is shown as March, and hour 9 with bPm set is 21:15: Alarm("Zebra", 7) shows
// as "Zebra|March 7|9:15 pm|1|Tokyo, Japan|Weekly|5|Message|Enabled". Changing a default here
// changes the strings that the tests expect.
AlarmRecord Alarm(std::string_view event, int nDay = 1, std::string_view message = "Message")
{
    AlarmFields def;
    def.event = event;
    def.nMonth = 2;
    def.nDay = nDay;
    def.nHour = 9;
    def.bPm = 1;
    def.nMinute = 15;
    def.nFrequency = AlarmWeekly;
    def.nAdvance = 5;
    def.message = message;
    def.bRemote = 1;
    def.city = "Tokyo";
    def.country = "Japan";
    return MakeAlarm(def);
}

}  // namespace

namespace QTest {
// Lets a failed QCOMPARE of two plans print both. Qt Test finds it as a specialization in its own
// namespace, and it must be declared before the first comparison of plans.
template <>
char* toString(const AlarmPlan& plan)
{
    // Qt Test frees the returned text with delete[], so it has to be a qstrdup copy. The temporary
    // strings live until the end of this full expression, long enough for the copy to be made from
    // constData().
    return qstrdup(QStringLiteral("%1 \"%2\"")
                       .arg(QString::fromStdString(plan.timeNextEvent.Format("%Y-%m-%d %H:%M:%S")),
                            QString::fromStdString(plan.strAlarmText))
                       .toUtf8()
                       .constData());
}
}  // namespace QTest

// Qt Test runs the private slots in the order of their declaration, with init() before and
// cleanup() after each test and each row of a _data slot. A test writes its files, opens the
// dialog, queues answers for the questions to come, works the widgets and then compares the
// controls, the recorded boxes and the file. No real message box opens: the service installed by
// init() records the request and answers at once. Helpers that use QVERIFY or QCOMPARE return only
// from themselves on a failure; the calling test goes on.
class TestAlarmsDlg : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openWithoutFile();
    void openWithRecords();
    void stateTable();
    void buttonsWhileDeleteAsks();
    void editAfterADeletionThenTicking();
    void untickingDiscardsTheEdit();
    void addCopyingTheCurrentRecord();
    void addWithoutCopying();
    void addWhoseCutAfterwardsFailsIsToldAsAdded();
    void modifyWithEmptyName();
    void longMessageIsRefused();
    void chosenDaysRoundTrip();
    void deleteRecord_data();
    void deleteRecord();
    void deleteAnsweredNo();
    void deleteOnlyRecord();
    void deleteWhoseReopenFailsIsToldAsDone();
    void noCurrentRecordLeavesTheFileAlone();
    void sameEventTwiceShowsTheLowerIndex();
    void highlightedEntryIsTheAlarmShown();
    void listOrderIgnoresCase();
    void listFollowsEveryEdit();
    void listOutOfStepWithTheFile();
    void eightBitEventNameCanBeSelected();
    void radioButtonsWhileBrowsing();
    void browseCities();
    void eightBitCityNamesKeepTheirBytes();
    void everyEndingClosesTheFile_data();
    void everyEndingClosesTheFile();
    void refusedFieldAtCloseKeepsTheFileOpen();
    void unopenableFileIsReported();
    void readFailureIsToldAndNothingWritten_data();
    void readFailureIsToldAndNothingWritten();
    void laterReadFailureIsTold();
    void textsShowWhole();
    void soundIsKeptWithItsAlarm_data();
    void soundIsKeptWithItsAlarm();
    void soundListIsReadOnlyWhileBrowsing();
    void playFallsBackFromASoundThatCantBePlayed();

private:
    // Records have to be in the file before this call if the dialog is to show them. The caller
    // owns the dialog and may reset the pointer to end it early.
    std::unique_ptr<CAlarmsDlg> Open();
    void Click(CAlarmsDlg& dlg, int nId);
    void Tick(CAlarmsDlg& dlg);
    // nOccurrence counts the entries of the same name from the top, starting at 0: with "Standup"
    // listed twice, 1 is the lower one on the screen.
    void ClickEntry(CAlarmsDlg& dlg, const QString& name, int nOccurrence = 0);
    void ClearAndType(QWidget* pEdit, const QString& text);
    QStringList ShownPerEntry(CAlarmsDlg& dlg);
    int SavedIndex(CAlarmsDlg& dlg);
    void DeleteAsksNothing(CAlarmsDlg& dlg);
    // Queues the answer to the next box, so it is called before the click that asks. Answers are
    // used up in order by whatever box comes, a warning as well as a question: one queued too
    // early goes to the wrong box.
    void Answer(MsgResult result) { m_answers << result; }
    QStringList BoxTexts() const;
    // The test's alarm and city files, in its own working folder.
    std::string AlarmPath() const { return m_pDir->Folder().AlarmFile(); }
    std::string CityPath() const { return m_pDir->Folder().CityFile(); }

    // Made anew by init() for each test and each data row, so that no test finds alarms, cities or
    // sounds left by another.
    std::unique_ptr<fixture::TempFolder> m_pDir;
    std::unique_ptr<SettingsStore> m_pSettings;  // the folder's, holding the alarms' sounds
    // Handed to the dialogs and to the scheduler. The tests put nothing into it, which is why
    // init() doesn't reset it.
    ClockList m_clocks;
    // The requests in the order they were made. Questions are recorded as well as warnings, so
    // counts include the confirmation before a deletion and the question about copying.
    QList<MessageBoxRequest> m_boxes;
    QList<MsgResult> m_answers;
};

void TestAlarmsDlg::init()
{
    m_pDir = std::make_unique<fixture::TempFolder>();
    m_pSettings = std::make_unique<SettingsStore>(m_pDir->Folder().SettingsFile());
    m_boxes.clear();
    m_answers.clear();
    // 14:10 on June 1: the month list would start at June and the am/pm list at pm.
    fixture::SetService(&CAppServices::now, [] { return At(1995, 6, 1, 14, 10); });
    // The request is recorded before it is answered. With no answer queued a question gets No, so
    // a test that didn't expect to be asked deletes nothing and copies nothing; a box with other
    // buttons gets Ok.
    fixture::SetService(&CServices::messageBox, [this](const MessageBoxRequest& request) {
        m_boxes << request;
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return request.buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
    });
}

void TestAlarmsDlg::cleanup()
{
    // A test may have put in a responder of its own that refers to its local variables, as
    // buttonsWhileDeleteAsks does. Those are gone by now, so the responder has to go before
    // anything else can ask.
    fixture::SetService(&CServices::messageBox, {});
    fixture::SetService(&CAppServices::now, {});
    // An answer left over means that a question the test counted on didn't come. Without this
    // check the test could pass although the dialog had skipped its confirmation.
    QVERIFY2(m_answers.isEmpty(), "a prepared answer was never asked for");
    // The store goes before the folder that its settings file belongs to.
    m_pSettings.reset();
    m_pDir.reset();
}

std::unique_ptr<CAlarmsDlg> TestAlarmsDlg::Open()
{
    // The constructor gets the folder of this test, so the dialog works on the file that
    // AlarmPath() names.
    auto pDlg = std::make_unique<CAlarmsDlg>(m_clocks, m_pDir->Folder(), *m_pSettings, nullptr);
    pDlg->show();
    pDlg->activateWindow();
    // Focus checks and typed keys need an active window. When it doesn't become active the test
    // goes on with a warning in its log, which explains focus comparisons that fail afterwards.
    if (!QTest::qWaitForWindowActive(pDlg.get()))
        qWarning("the dialog did not become active");
    return pDlg;
}

// Goes through a real mouse click and not click(), so a disabled button doesn't react, as with a
// user.
void TestAlarmsDlg::Click(CAlarmsDlg& dlg, int nId)
{
    auto* pButton = Control<QAbstractButton>(&dlg, nId);
    QVERIFY(pButton);
    QTest::mouseClick(pButton, Qt::LeftButton);
}

void TestAlarmsDlg::Tick(CAlarmsDlg& dlg)
{
    auto* pBox = Control<QCheckBox>(&dlg, IdAlarms::ActivateModify);
    const bool bWas = pBox->isChecked();
    // The click lands near the left edge, on the box itself. The middle of the widget may lie to
    // the right of the caption's end, where a check box ignores clicks.
    QTest::mouseClick(pBox, Qt::LeftButton, {}, QPoint(6, pBox->height() / 2));
    // Works in both directions: the same helper ticks and unticks, and it fails when the click
    // didn't change the box.
    QCOMPARE(pBox->isChecked(), !bWas);
}

void TestAlarmsDlg::ClickEntry(CAlarmsDlg& dlg, const QString& name, int nOccurrence)
{
    auto* pList = Control<QListWidget>(&dlg, IdAlarms::EventList);
    const QList<QListWidgetItem*> items = pList->findItems(name, Qt::MatchExactly);
    // Guards the index used next: with two entries of the name, 0 and 1 are allowed and 2 fails
    // here.
    QVERIFY(items.size() > nOccurrence);
    // visualItemRect() is in the coordinates of the viewport, so the click is sent there and not
    // to the list. Nothing is scrolled, so the entry has to be in view.
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, pList->visualItemRect(items[nOccurrence]).center());
}

// Replaces the text by keys, as a user would, so a field that is read-only keeps its text. An
// empty text types nothing after the deletion, which simply leaves the field empty.
void TestAlarmsDlg::ClearAndType(QWidget* pEdit, const QString& text)
{
    pEdit->setFocus();
    QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pEdit, Qt::Key_Delete);
    QTest::keyClicks(pEdit, text);
}

// Every entry of the list clicked in turn: its text and the message of the record it shows.
QStringList TestAlarmsDlg::ShownPerEntry(CAlarmsDlg& dlg)
{
    auto* pList = Control<QListWidget>(&dlg, IdAlarms::EventList);
    QStringList shown;
    for (int i = 0; i < pList->count(); ++i) {
        // Without a selection the click selects the entry anew, even the one that was highlighted
        // before. The walk also changes the current record: afterwards it is the one that the last
        // entry shows, so callers choose an entry again before they depend on it.
        pList->clearSelection();
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, pList->visualItemRect(pList->item(i)).center());
        shown << pList->item(i)->text() + QStringLiteral(" -> ") +
                Control<QPlainTextEdit>(&dlg, IdAlarms::Message)->toPlainText();
    }
    return shown;
}

// The index of the current record, as Modify and Save show it: the record that takes a new
// message. Changes the file: the last step of a test.
int TestAlarmsDlg::SavedIndex(CAlarmsDlg& dlg)
{
    // After a deletion Modify is enabled with the box unticked, and a tick there isn't needed;
    // while browsing the tick is what enables it.
    if (!Control<QWidget>(&dlg, IdAlarms::Modify)->isEnabled())
        Tick(dlg);
    Click(dlg, IdAlarms::Modify);
    // The message is the mark that is searched for below, so no record may hold it beforehand. A
    // second call on the same file could find the record marked by the first.
    ClearAndType(Control<QWidget>(&dlg, IdAlarms::Message), QStringLiteral("saved here"));
    Click(dlg, IdAlarms::Save);
    const std::vector<AlarmRecord> records = ReadAlarmRecords(AlarmPath()).records;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (AlarmMessage(records[i]) == "saved here")
            return static_cast<int>(i);
    }
    // No record took the mark, as when Save was refused.
    return -1;
}

// With no current record Delete neither asks nor changes the file.
void TestAlarmsDlg::DeleteAsksNothing(CAlarmsDlg& dlg)
{
    // Delete may be enabled already after an earlier deletion; only otherwise is the box ticked.
    if (!Control<QWidget>(&dlg, IdAlarms::Delete)->isEnabled())
        Tick(dlg);
    // Both measures are taken before the click. A deletion shortens the file, so an equal size
    // together with an equal number of boxes shows that the click had no effect.
    const qsizetype nBoxes = m_boxes.size();
    const auto nSize = std::filesystem::file_size(AlarmPath());
    Click(dlg, IdAlarms::Delete);
    QCOMPARE(m_boxes.size(), nBoxes);
    QCOMPARE(std::filesystem::file_size(AlarmPath()), nSize);
}

// One "caption: text" string a box, so a test can compare everything the user was told at once, or
// look at the last one.
QStringList TestAlarmsDlg::BoxTexts() const
{
    QStringList texts;
    for (const MessageBoxRequest& box : m_boxes)
        texts << box.strCaption + QStringLiteral(": ") + box.strText;
    return texts;
}

void TestAlarmsDlg::openWithoutFile()
{
    auto pDlg = Open();
    QVERIFY(std::filesystem::exists(AlarmPath()));
    // Opening the dialog creates a missing file but puts nothing into it: it has no record until
    // one is saved.
    QCOMPARE(std::filesystem::file_size(AlarmPath()), std::uintmax_t(0));
    QVERIFY(ListEntries(*pDlg).isEmpty());
    // The fields of a blank form: January 1, 1:0 am with the minute not padded, neither location
    // chosen, Daily and no advance.
    QCOMPARE(ShownRecord(*pDlg), QStringLiteral("|Jan. 1|1:0 am|-1|, |Daily|0||Enabled"));
    QCOMPARE(ButtonStates(*pDlg), kBrowsing);
    QCOMPARE(pDlg->windowTitle(), QStringLiteral("Alarms"));
    QCOMPARE(Control<QComboBox>(pDlg.get(), IdAlarms::Month)->count(), 12);
    QCOMPARE(Control<QComboBox>(pDlg.get(), IdAlarms::Month)->itemText(8), QStringLiteral("Sept."));
    QVERIFY(m_boxes.isEmpty());
    // Ticking is possible with no alarm at all, and Delete is enabled then; it just has nothing to
    // act on.
    DeleteAsksNothing(*pDlg);
}

void TestAlarmsDlg::openWithRecords()
{
    WriteRecords(AlarmPath(),
                 std::vector<AlarmRecord>{Alarm("Zebra", 7, "Line 1\r\nLine 2"), Alarm("apple"), Alarm("Mango")});
    auto pDlg = Open();
    // A comparison by character codes would put "Mango" and "Zebra" before "apple"; this order
    // shows that case is ignored.
    QCOMPARE(ListEntries(*pDlg), (QStringList{"apple", "Mango", "Zebra"}));
    // The first record in file order is current; the highlight is the first sorted entry.
    QCOMPARE(ShownRecord(*pDlg),
             QStringLiteral("Zebra|March 7|9:15 pm|1|Tokyo, Japan|Weekly|5|Line 1\nLine 2|Enabled"));
    QCOMPARE(HighlightedEntry(*pDlg), QStringLiteral("apple"));
    QCOMPARE(ButtonStates(*pDlg), kBrowsing);
    // Although "apple" is highlighted, Modify and Save write to record 0, "Zebra". What is edited
    // is the record shown, not the highlighted entry.
    QCOMPARE(SavedIndex(*pDlg), 0);
}

void TestAlarmsDlg::stateTable()
{
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("A"), Alarm("B")});
    auto pDlg = Open();
    QCOMPARE(ButtonStates(*pDlg), kBrowsing);
    Tick(*pDlg);
    QCOMPARE(ButtonStates(*pDlg), kTicked);

    Click(*pDlg, IdAlarms::Modify);
    QCOMPARE(ButtonStates(*pDlg), kModifying);
    QCOMPARE(Control<QPushButton>(pDlg.get(), IdAlarms::Modify)->text(), QStringLiteral("Modifying"));
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(pDlg.get(), IdAlarms::Event));
    // City and Country can't be typed even during an edit; they are filled through Browse Cities.
    QVERIFY(Control<QLineEdit>(pDlg.get(), IdAlarms::City)->isReadOnly());
    QVERIFY(Control<QLineEdit>(pDlg.get(), IdAlarms::Country)->isReadOnly());
    // Cancel ends the edit and unticks the box too, so each part of this test starts with a tick
    // of its own.
    Click(*pDlg, IdAlarms::Cancel);
    QCOMPARE(ButtonStates(*pDlg), kBrowsing);
    // The caption set back after an edit is plain "Modify"; the template's "&Modify" is there only
    // until the first edit.
    QCOMPARE(Control<QPushButton>(pDlg.get(), IdAlarms::Modify)->text(), QStringLiteral("Modify"));

    Tick(*pDlg);
    // Add asks whether to copy the current record, so the answer has to be queued before the
    // click.
    Answer(MsgResult::Yes);
    Click(*pDlg, IdAlarms::Add);
    QCOMPARE(ButtonStates(*pDlg), kAdding);
    QCOMPARE(Control<QPushButton>(pDlg.get(), IdAlarms::Add)->text(), QStringLiteral("Adding"));
    QCOMPARE(BoxTexts(), QStringList{"Copy from: Do you want to copy the fields\nfrom the current record?"});
    QCOMPARE(m_boxes[0].icon, MsgIcon::Question);
    QCOMPARE(m_boxes[0].buttons, MsgButtons::YesNo);
    QCOMPARE(m_boxes[0].pOwner, pDlg.get());
    Click(*pDlg, IdAlarms::Cancel);
    QCOMPARE(ButtonStates(*pDlg), kBrowsing);
    QCOMPARE(Control<QPushButton>(pDlg.get(), IdAlarms::Add)->text(), QStringLiteral("Add"));

    Tick(*pDlg);
    Answer(MsgResult::Yes);
    Click(*pDlg, IdAlarms::Delete);
    QCOMPARE(ButtonStates(*pDlg), kAfterDelete);
    // No entry was clicked, so the current record was the first of the file, "A".
    QCOMPARE(FileEvents(AlarmPath()), QStringList{"B"});
}

void TestAlarmsDlg::buttonsWhileDeleteAsks()
{
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("A"), Alarm("B")});
    auto pDlg = Open();
    // Before any edit the captions are the template's, with their mnemonics; ticking and Cancel
    // leave them so.
    Tick(*pDlg);
    // Cancel straight after the tick, with no edit begun, doesn't touch the captions.
    Click(*pDlg, IdAlarms::Cancel);
    QCOMPARE(Control<QPushButton>(pDlg.get(), IdAlarms::Modify)->text(), QStringLiteral("&Modify"));
    QCOMPARE(Control<QPushButton>(pDlg.get(), IdAlarms::Add)->text(), QStringLiteral("&Add"));

    QStringList asked;
    // Replaces the responder of init() in order to look at the buttons while the question is still
    // unanswered, a moment that can't be seen after the click returns. It refers to local
    // variables, and cleanup() removes it.
    fixture::SetService(&CServices::messageBox, [&](const MessageBoxRequest&) {
        asked << ButtonStates(*pDlg) + u' ' + Control<QPushButton>(pDlg.get(), IdAlarms::Delete)->text();
        return MsgResult::No;
    });
    Tick(*pDlg);
    Click(*pDlg, IdAlarms::Delete);
    // After a No the box is still ticked and Delete still enabled, so it can be asked again at
    // once. The two recorded states must be equal: the first round leaves nothing behind.
    Click(*pDlg, IdAlarms::Delete);
    QCOMPARE(Control<QPushButton>(pDlg.get(), IdAlarms::Delete)->text(), QStringLiteral("Delete"));
    QCOMPARE(ButtonStates(*pDlg), kTicked);
    // While the question is open Modify and Add are disabled and the caption is "Deleting";
    // Delete, Cancel and the list stay enabled.
    const QString kAsking = QStringLiteral("box+ mod- add- del+ can+ save- browse- close- list+ read-only Deleting");
    QCOMPARE(asked, (QStringList{kAsking, kAsking}));
}

void TestAlarmsDlg::editAfterADeletionThenTicking()
{
    // After a deletion Modify works with the box unticked; ticking the box then leaves the edit
    // as it does at any time, and Modify starts it again.
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("A"), Alarm("B"), Alarm("C")});
    auto pDlg = Open();
    Tick(*pDlg);
    Answer(MsgResult::Yes);
    Click(*pDlg, IdAlarms::Delete);
    Click(*pDlg, IdAlarms::Modify);
    // An edit started after a deletion has the box unticked and Close enabled, unlike kModifying;
    // refusedFieldAtCloseKeepsTheFileOpen relies on the same state.
    QCOMPARE(ButtonStates(*pDlg), QStringLiteral("box- mod+ add- del- can+ save+ browse+ close+ list- editable"));
    Tick(*pDlg);
    // Save is disabled, so the edit is no longer under way, but the fields can still be typed in
    // and the caption still says "Modifying". Clicking Modify again brings back the full editing
    // state.
    QCOMPARE(ButtonStates(*pDlg), QStringLiteral("box+ mod+ add+ del+ can+ save- browse- close- list- editable"));
    QCOMPARE(Control<QPushButton>(pDlg.get(), IdAlarms::Modify)->text(), QStringLiteral("Modifying"));
    Click(*pDlg, IdAlarms::Modify);
    QCOMPARE(ButtonStates(*pDlg), kModifying);
    ClearAndType(Control<QWidget>(pDlg.get(), IdAlarms::Event), QStringLiteral("Renamed"));
    Click(*pDlg, IdAlarms::Save);
    // Deleting "A" moved the last record, "C", to index 0, and "B", which had followed "A", became
    // current at index 1. The new name therefore goes to the second record.
    QCOMPARE(FileEvents(AlarmPath()), (QStringList{"C", "Renamed"}));
    QCOMPARE(ButtonStates(*pDlg), kBrowsing);
    QCOMPARE(Control<QPushButton>(pDlg.get(), IdAlarms::Modify)->text(), QStringLiteral("Modify"));
}

void TestAlarmsDlg::untickingDiscardsTheEdit()
{
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("A")});
    auto pDlg = Open();
    Tick(*pDlg);
    Click(*pDlg, IdAlarms::Modify);
    ClearAndType(Control<QWidget>(pDlg.get(), IdAlarms::Event), QStringLiteral("Changed"));
    Tick(*pDlg);  // unticked: the record comes back, the mode is browsing
    QCOMPARE(Control<QLineEdit>(pDlg.get(), IdAlarms::Event)->text(), QStringLiteral("A"));
    // ...but the controls stay editable and the caption stays until Cancel, Save or Delete.
    QCOMPARE(ButtonStates(*pDlg), QStringLiteral("box- mod- add- del- can- save- browse- close+ list- editable"));
    QCOMPARE(Control<QPushButton>(pDlg.get(), IdAlarms::Modify)->text(), QStringLiteral("Modifying"));
    QVERIFY(Control<QWidget>(pDlg.get(), IdAlarms::Close)->isEnabled());
    QCOMPARE(FileEvents(AlarmPath()), QStringList{"A"});
}

void TestAlarmsDlg::addCopyingTheCurrentRecord()
{
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("First", 9, "Bring\r\ncake")});
    auto pDlg = Open();
    Tick(*pDlg);
    Answer(MsgResult::Yes);
    Click(*pDlg, IdAlarms::Add);
    // All fields are copied from the current record but the event name, which the user has to
    // give.
    QCOMPARE(Control<QLineEdit>(pDlg.get(), IdAlarms::Event)->text(), QString());
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(pDlg.get(), IdAlarms::Event));
    QTest::keyClicks(Control<QWidget>(pDlg.get(), IdAlarms::Event), QStringLiteral("Second"));
    Click(*pDlg, IdAlarms::Save);

    QCOMPARE(BoxTexts().size(), 1);
    const std::vector<AlarmRecord> records = ReadAlarmRecords(AlarmPath()).records;
    QCOMPARE(records.size(), std::size_t(2));
    // The whole record is compared byte by byte, so this also covers the fields that are not shown
    // and the line break, which must come back from the edit as CR LF.
    AlarmRecord expected = Alarm("Second", 9, "Bring\r\ncake");
    QCOMPARE(std::memcmp(&records[1], &expected, sizeof expected), 0);
    QCOMPARE(ShownRecord(*pDlg), QStringLiteral("Second|March 9|9:15 pm|1|Tokyo, Japan|Weekly|5|Bring\ncake|Enabled"));
    QCOMPARE(ListEntries(*pDlg), (QStringList{"First", "Second"}));
    QCOMPARE(Control<QPushButton>(pDlg.get(), IdAlarms::Add)->text(), QStringLiteral("Add"));
    QCOMPARE(ButtonStates(*pDlg), kBrowsing);
    // The new alarm is appended at index 1 and is the current record from then on.
    QCOMPARE(SavedIndex(*pDlg), 1);
}

void TestAlarmsDlg::addWhoseCutAfterwardsFailsIsToldAsAdded()
{
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("First", 9, "Bring\r\ncake")});
    auto pDlg = Open();
    Tick(*pDlg);
    Answer(MsgResult::Yes);
    Click(*pDlg, IdAlarms::Add);
    QTest::keyClicks(Control<QWidget>(pDlg.get(), IdAlarms::Event), QStringLiteral("Second"));
    {
        // The fault is limited to the Save by the scope. Fired() shows that the Save did get as
        // far as the failing call; without that the rest would pass for an ordinary Save.
        const IoFaults fault("truncate", 1, EIO);
        Click(*pDlg, IdAlarms::Save);
        QVERIFY(fault.Fired());
    }
    // The alarm is in the file, so no box says it is not, and the dialog is done adding: there is
    // nothing left to save again that would add it twice.
    QCOMPARE(BoxTexts().size(), 1);
    QCOMPARE(FileEvents(AlarmPath()), (QStringList{"First", "Second"}));
    QCOMPARE(ListEntries(*pDlg), (QStringList{"First", "Second"}));
    QCOMPARE(ButtonStates(*pDlg), kBrowsing);
    // A further edit goes to the added record, so the dialog treats the alarm as saved in every
    // respect that the next step depends on.
    QCOMPARE(SavedIndex(*pDlg), 1);
}

void TestAlarmsDlg::addWithoutCopying()
{
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("First")});
    auto pDlg = Open();
    Tick(*pDlg);
    Answer(MsgResult::No);
    Click(*pDlg, IdAlarms::Add);
    // The edits are empty but "minutes earlier", which shows a new alarm's 0; the lists and the
    // radio buttons keep the current record's values.
    QCOMPARE(ShownRecord(*pDlg), QStringLiteral("|March |: pm|1|, |Weekly|0||Enabled"));

    // Several fields are empty at this point, but one box is shown for one Save: the checks stop
    // at the first field that fails and put the focus there.
    Click(*pDlg, IdAlarms::Save);
    QCOMPARE(BoxTexts().last(), QStringLiteral("Quorvel - Time -- hour: Please enter an integer."));
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(pDlg.get(), IdAlarms::Hour));
    // The hour is still empty, yet the next box is about the minutes earlier: that field is
    // checked before the hour. The value 0 it started with had passed.
    ClearAndType(Control<QWidget>(pDlg.get(), IdAlarms::Advance), QStringLiteral("60"));
    Click(*pDlg, IdAlarms::Save);
    QCOMPARE(BoxTexts().last(),
             QStringLiteral("Quorvel - Alarm goes off, minutes earlier: Please enter an integer between 0 and 59."));
    ClearAndType(Control<QWidget>(pDlg.get(), IdAlarms::Advance), QStringLiteral("10"));
    QTest::keyClicks(Control<QWidget>(pDlg.get(), IdAlarms::Hour), QStringLiteral("13"));
    Click(*pDlg, IdAlarms::Save);
    QCOMPARE(BoxTexts().last(), QStringLiteral("Quorvel - Time -- hour: Please enter an integer between 1 and 12."));
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(pDlg.get(), IdAlarms::Hour));
    ClearAndType(Control<QWidget>(pDlg.get(), IdAlarms::Hour), QStringLiteral("7"));
    QTest::keyClicks(Control<QWidget>(pDlg.get(), IdAlarms::Minute), QStringLiteral("30"));
    QTest::keyClicks(Control<QWidget>(pDlg.get(), IdAlarms::Day), QStringLiteral("32"));
    Click(*pDlg, IdAlarms::Save);
    QCOMPARE(BoxTexts().last(), QStringLiteral("Quorvel - Date -- day: Please enter an integer between 1 and 31."));
    // 31 is the upper end of the allowed range and is accepted; the numbers are now all valid, so
    // Save goes on to the texts.
    ClearAndType(Control<QWidget>(pDlg.get(), IdAlarms::Day), QStringLiteral("31"));

    // The three warnings, in order, each with the focus on its field.
    Click(*pDlg, IdAlarms::Save);
    QCOMPARE(BoxTexts().last(), QStringLiteral("Warning: You didn't specify an event!"));
    QCOMPARE(m_boxes.last().icon, MsgIcon::Warning);
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(pDlg.get(), IdAlarms::Event));
    QTest::keyClicks(Control<QWidget>(pDlg.get(), IdAlarms::Event), QStringLiteral("Second"));
    Click(*pDlg, IdAlarms::Save);
    QCOMPARE(BoxTexts().last(), QStringLiteral("Warning: You didn't enter the city name!"));
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(pDlg.get(), IdAlarms::City));
    QCOMPARE(ButtonStates(*pDlg), kAdding);
    Control<QLineEdit>(pDlg.get(), IdAlarms::City)->setText(QStringLiteral("Oslo"));  // as Browse Cities does
    Click(*pDlg, IdAlarms::Save);
    QCOMPARE(BoxTexts().last(), QStringLiteral("Warning: You didn't enter the country name!"));
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(pDlg.get(), IdAlarms::Country));
    // After all the refused Saves the file still holds the first alarm alone: nothing is written
    // until all checks have passed.
    QCOMPARE(FileEvents(AlarmPath()), QStringList{"First"});

    Control<QLineEdit>(pDlg.get(), IdAlarms::Country)->setText(QStringLiteral("Norway"));
    Click(*pDlg, IdAlarms::Save);
    QCOMPARE(FileEvents(AlarmPath()), (QStringList{"First", "Second"}));
    const AlarmRecord saved = ReadAlarmRecords(AlarmPath()).records.at(1);
    QCOMPARE(saved.nAdvance, std::int8_t(10));
    // The pm comes from the record that was current, as the lists keep its values: 7 pm is 19.
    QCOMPARE(AlarmHour24(saved), 19);
    QCOMPARE(saved.nMinute, std::int8_t(30));
    QCOMPARE(saved.nDay, std::int8_t(31));
    // An empty message is accepted without a warning, unlike an empty event, city or country.
    QCOMPARE(QString::fromStdString(AlarmMessage(saved)), QString());
    QCOMPARE(ButtonStates(*pDlg), kBrowsing);
}

void TestAlarmsDlg::modifyWithEmptyName()
{
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("Only")});
    auto pDlg = Open();
    Tick(*pDlg);
    Click(*pDlg, IdAlarms::Modify);
    // An alarm that exists may lose its name. The warning about a missing event belongs to adding,
    // and the check below for no boxes depends on that difference.
    ClearAndType(Control<QWidget>(pDlg.get(), IdAlarms::Event), QString());
    auto* pMessage = Control<QPlainTextEdit>(pDlg.get(), IdAlarms::Message);
    ClearAndType(pMessage, QStringLiteral("one"));
    // Return in the message makes a line break that is stored as CR LF, two bytes of the field.
    QTest::keyClick(pMessage, Qt::Key_Return);
    QTest::keyClicks(pMessage, QStringLiteral("two"));
    auto* pStatus = Control<QComboBox>(pDlg.get(), IdAlarms::Status);
    pStatus->setCurrentIndex(1);
    Click(*pDlg, IdAlarms::Save);

    QVERIFY(m_boxes.isEmpty());
    const std::vector<AlarmRecord> records = ReadAlarmRecords(AlarmPath()).records;
    QCOMPARE(records.size(), std::size_t(1));
    QCOMPARE(AlarmEvent(records[0]), std::string());
    QCOMPARE(AlarmMessage(records[0]), std::string("one\r\ntwo"));
    QCOMPARE(records[0].nStatus, std::int8_t(1));
    QCOMPARE(Control<QPushButton>(pDlg.get(), IdAlarms::Modify)->text(), QStringLiteral("Modify"));
    // One entry with an empty text, not an empty list: the alarm without a name can still be
    // chosen.
    QCOMPARE(ListEntries(*pDlg), QStringList{QString()});
    QCOMPARE(ButtonStates(*pDlg), kBrowsing);
}

void TestAlarmsDlg::chosenDaysRoundTrip()
{
    // Mon to Fri chosen from the keyboard; the record changes in its frequency byte only, and
    // reopened the dialog shows the days again.
    AlarmRecord was = Alarm("Only");
    // "Message" ends at byte 7. Bytes 10 to 29 now hold text behind the terminators, which the
    // dialog doesn't show; the comparison of the whole record below fails if a Save clears or
    // rewrites them.
    std::memset(was.szMessage + 10, 'x', 20);  // bytes after a terminator are kept
    was.szMessage[9] = '\0';
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{was});
    // In the order of the Tab key. The first five are Monday to Friday, which both loops over the
    // index use.
    const std::pair<int, const char*> days[] = {
        {IdAlarms::DaysMonday, "Monday"},       {IdAlarms::DaysTuesday, "Tuesday"},
        {IdAlarms::DaysWednesday, "Wednesday"}, {IdAlarms::DaysThursday, "Thursday"},
        {IdAlarms::DaysFriday, "Friday"},       {IdAlarms::DaysSaturday, "Saturday"},
        {IdAlarms::DaysSunday, "Sunday"},
    };
    {
        auto pDlg = Open();
        for (const auto& [nId, pName] : days) {
            auto* pBox = Control<QCheckBox>(pDlg.get(), nId);
            QCOMPARE(pBox->accessibleName(), QString::fromLatin1(pName));
            // The alarm in the file is weekly here; the day boxes are visible for the Weekdays
            // kind alone.
            QVERIFY2(!pBox->isVisible(), "a daily alarm has no days");
        }
        Tick(*pDlg);
        Click(*pDlg, IdAlarms::Modify);
        auto* pFrequency = Control<QComboBox>(pDlg.get(), IdAlarms::Frequency);
        QCOMPARE(pFrequency->itemText(kWeekdaysPosition), QStringLiteral("Weekdays"));
        pFrequency->setFocus();
        // Weekdays is the last entry of the list, so End reaches it from the weekly entry.
        QTest::keyClick(pFrequency, Qt::Key_End);
        QCOMPARE(pFrequency->currentIndex(), kWeekdaysPosition);
        QVERIFY(Control<QWidget>(pDlg.get(), IdAlarms::DaysLabel)->isVisible());
        for (int i = 0; i < 5; ++i) {
            // The first Tab leaves the frequency list and lands on Monday; each further one goes
            // to the next day. The boxes must be visible before this, as Tab passes over hidden
            // widgets.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            auto* pBox = Control<QCheckBox>(pDlg.get(), days[i].first);
            QCOMPARE(QApplication::focusWidget(), pBox);
            QTest::keyClick(pBox, Qt::Key_Space);
            QVERIFY(pBox->isChecked());
        }
        Click(*pDlg, IdAlarms::Save);
        QVERIFY(m_boxes.isEmpty());
    }
    const std::vector<AlarmRecord> records = ReadAlarmRecords(AlarmPath()).records;
    QCOMPARE(records.size(), std::size_t(1));
    const CAlarm saved = DecodeAlarmRecord(records[0]);
    QCOMPARE(saved.frequency, AlarmWeekdays);
    QCOMPARE(saved.nWeekdays, kMondayToFriday);
    AlarmRecord rest = records[0];
    // With the old frequency put back into the copy, the two records must be equal in all their
    // bytes. This shows that the chosen days are kept in the frequency byte and nowhere else.
    rest.nFrequency = was.nFrequency;
    QCOMPARE(std::memcmp(&rest, &was, sizeof rest), 0);

    auto pDlg = Open();
    QCOMPARE(Control<QComboBox>(pDlg.get(), IdAlarms::Frequency)->currentText(), QStringLiteral("Weekdays"));
    for (int i = 0; i < 7; ++i) {
        auto* pBox = Control<QCheckBox>(pDlg.get(), days[i].first);
        QCOMPARE(pBox->isChecked(), i < 5);
        QVERIFY(pBox->isVisible());
    }
    // Browsing: the days are shown, not changed.
    auto* pSaturday = Control<QCheckBox>(pDlg.get(), IdAlarms::DaysSaturday);
    // The mouse and then the keyboard are tried, as one could be shut out without the other.
    QTest::mouseClick(pSaturday, Qt::LeftButton, {}, QPoint(6, pSaturday->height() / 2));
    pSaturday->setFocus();
    QTest::keyClick(pSaturday, Qt::Key_Space);
    QVERIFY(!pSaturday->isChecked());
    // Another kind chosen drops the days.
    Tick(*pDlg);
    Click(*pDlg, IdAlarms::Modify);
    Control<QComboBox>(pDlg.get(), IdAlarms::Frequency)->setCurrentIndex(AlarmWeekly);
    QVERIFY(!Control<QWidget>(pDlg.get(), IdAlarms::DaysMonday)->isVisible());
    QVERIFY(!Control<QWidget>(pDlg.get(), IdAlarms::DaysLabel)->isVisible());
    Click(*pDlg, IdAlarms::Save);
    const AlarmRecord weekly = ReadAlarmRecords(AlarmPath()).records.at(0);
    // The byte is the bare weekly value, so nothing of the five days chosen before is left in it.
    QCOMPARE(weekly.nFrequency, std::int8_t(AlarmWeekly));
}

void TestAlarmsDlg::longMessageIsRefused()
{
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("Only")});
    auto pDlg = Open();
    Tick(*pDlg);
    Click(*pDlg, IdAlarms::Modify);
    auto* pMessage = Control<QPlainTextEdit>(pDlg.get(), IdAlarms::Message);
    // 198 characters and one line break, stored as CR LF: 200 bytes.
    pMessage->setPlainText(QString(100, u'x') + u'\n' + QString(98, u'y'));
    Click(*pDlg, IdAlarms::Save);
    QCOMPARE(BoxTexts(), QStringList{"Quorvel - Message: Please enter no more than 199 characters."});
    // The edit stays open with the focus on the message, so the text can be shortened and saved
    // again without being typed anew.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pMessage));
    QCOMPARE(ButtonStates(*pDlg), kModifying);
    QCOMPARE(AlarmMessage(ReadAlarmRecords(AlarmPath()).records.at(0)), std::string("Message"));

    // One character less: 100 + 2 for the line break + 97 = 199 bytes, the most that is accepted.
    // The count of boxes stays at 1.
    pMessage->setPlainText(QString(100, u'x') + u'\n' + QString(97, u'y'));
    Click(*pDlg, IdAlarms::Save);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(AlarmMessage(ReadAlarmRecords(AlarmPath()).records.at(0)).size(), std::size_t(199));
}

void TestAlarmsDlg::deleteRecord_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    // The index in the file after the deletion of the record that is current then, not the index
    // of the one deleted.
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("shown");

    // A deletion moves the last record into the free place instead of shifting the rest, and the
    // current record is the one that had followed. Deleting "B" from A B C D gives A D C, and "C"
    // is still at index 2. Deleting "C" gives A B D: "D" had followed and has itself moved to
    // index 2. When the last record goes, the one before it is taken.
    const QStringList abcd{"A", "B", "C", "D"};
    QTest::newRow("highest: the one before becomes current") << "D" << abcd << QStringList{"A", "B", "C"} << 2 << "C";
    QTest::newRow("middle: the one that followed becomes current")
        << "B" << abcd << QStringList{"A", "D", "C"} << 2 << "C";
    QTest::newRow("first: the one that followed becomes current")
        << "A" << abcd << QStringList{"D", "B", "C"} << 1 << "B";
    QTest::newRow("last but one: the moved last record becomes current")
        << "C" << abcd << QStringList{"A", "B", "D"} << 2 << "D";
}

void TestAlarmsDlg::deleteRecord()
{
    QFETCH(QString, select);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(int, current);
    QFETCH(QString, shown);

    std::vector<AlarmRecord> records;
    // The message repeats the name, so the checks can see that the fields all come from one record
    // and not the name from one and the message from another.
    for (const QString& name : before)
        records.push_back(Alarm(name.toStdString(), 1, name.toStdString()));
    WriteRecords(AlarmPath(), records);
    auto pDlg = Open();
    ClickEntry(*pDlg, select);
    QCOMPARE(Control<QLineEdit>(pDlg.get(), IdAlarms::Event)->text(), select);
    Tick(*pDlg);
    Answer(MsgResult::Yes);
    Click(*pDlg, IdAlarms::Delete);

    QCOMPARE(BoxTexts(), QStringList{"Confirmation: Do you really want delete this event?"});
    QCOMPARE(m_boxes[0].icon, MsgIcon::Question);
    QCOMPARE(FileEvents(AlarmPath()), after);
    QCOMPARE(Control<QLineEdit>(pDlg.get(), IdAlarms::Event)->text(), shown);
    QCOMPARE(Control<QPlainTextEdit>(pDlg.get(), IdAlarms::Message)->toPlainText(), shown);
    QCOMPARE(HighlightedEntry(*pDlg), shown);
    // A plain sort is enough for these single capital letters; names that differ in case need the
    // comparison used in listOrderIgnoresCase.
    QStringList sorted = after;
    sorted.sort();
    QCOMPARE(ListEntries(*pDlg), sorted);
    QCOMPARE(Control<QPushButton>(pDlg.get(), IdAlarms::Delete)->text(), QStringLiteral("Delete"));
    QCOMPARE(ButtonStates(*pDlg), kAfterDelete);
    // Comes last because it writes to the file. Modify is enabled after the deletion, so the
    // helper works without a tick.
    QCOMPARE(SavedIndex(*pDlg), current);
}

void TestAlarmsDlg::deleteAnsweredNo()
{
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("A"), Alarm("B")});
    auto pDlg = Open();
    Tick(*pDlg);
    Answer(MsgResult::No);
    Click(*pDlg, IdAlarms::Delete);
    // The caption, the buttons and the records are as they were before the question; only the
    // recorded box tells that it was asked.
    QCOMPARE(FileEvents(AlarmPath()), (QStringList{"A", "B"}));
    QCOMPARE(Control<QPushButton>(pDlg.get(), IdAlarms::Delete)->text(), QStringLiteral("Delete"));
    QCOMPARE(ButtonStates(*pDlg), kTicked);
}

void TestAlarmsDlg::deleteWhoseReopenFailsIsToldAsDone()
{
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("A"), Alarm("B")});
    auto pDlg = Open();
    ClickEntry(*pDlg, QStringLiteral("A"));
    Tick(*pDlg);
    Answer(MsgResult::Yes);
    {
        // The dialog opened its file before this scope, so the failing open is the one made in the
        // course of the deletion. By then the record is out of the file, as the next checks show.
        const IoFaults fault("open", 1, EMFILE);
        Click(*pDlg, IdAlarms::Delete);
        QVERIFY(fault.Fired());
    }
    QCOMPARE(FileEvents(AlarmPath()), QStringList{"B"});
    QCOMPARE(ListEntries(*pDlg), QStringList{"B"});
    // The confirmation and the report. The report has to say that the alarm was deleted, as a
    // plain failure would lead the user to try again on another alarm.
    QCOMPARE(BoxTexts().size(), 2);
    QVERIFY2(m_boxes.last().strText.startsWith(QString::fromUtf8(kAlarmDeletedNotReopened)),
             qPrintable(m_boxes.last().strText));
    QVERIFY2(m_boxes.last().strText.contains(QString::fromLocal8Bit(std::strerror(EMFILE))),
             qPrintable(m_boxes.last().strText));
}

void TestAlarmsDlg::deleteOnlyRecord()
{
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("Only", 4, "Gone")});
    auto pDlg = Open();
    Tick(*pDlg);
    Answer(MsgResult::Yes);
    Click(*pDlg, IdAlarms::Delete);
    // The file stays, with no bytes in it; it isn't removed with its last alarm.
    QCOMPARE(std::filesystem::file_size(AlarmPath()), std::uintmax_t(0));
    QVERIFY(ListEntries(*pDlg).isEmpty());
    // The controls still show the deleted alarm.
    QCOMPARE(ShownRecord(*pDlg), QStringLiteral("Only|March 4|9:15 pm|1|Tokyo, Japan|Weekly|5|Gone|Enabled"));
    QCOMPARE(ButtonStates(*pDlg), kAfterDelete);
    // What the controls show is no current record: Delete asks nothing although an alarm seems to
    // be there.
    DeleteAsksNothing(*pDlg);
}

void TestAlarmsDlg::noCurrentRecordLeavesTheFileAlone()
{
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("Only")});
    auto pDlg = Open();
    Tick(*pDlg);
    Answer(MsgResult::Yes);
    Click(*pDlg, IdAlarms::Delete);

    // Delete again: nothing to delete, no question, the file stays empty.
    DeleteAsksNothing(*pDlg);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(std::filesystem::file_size(AlarmPath()), std::uintmax_t(0));

    // Save while modifying with no current record: saved as a new alarm, with the checks of Add.
    Click(*pDlg, IdAlarms::Modify);
    // The fields still hold the deleted alarm, so the name is emptied to reach the check. In
    // modifyWithEmptyName the same Save passes, because there a record exists to be changed.
    ClearAndType(Control<QWidget>(pDlg.get(), IdAlarms::Event), QString());
    Click(*pDlg, IdAlarms::Save);
    QCOMPARE(BoxTexts().last(), QStringLiteral("Warning: You didn't specify an event!"));
    QCOMPARE(std::filesystem::file_size(AlarmPath()), std::uintmax_t(0));
    QTest::keyClicks(Control<QWidget>(pDlg.get(), IdAlarms::Event), QStringLiteral("Again"));
    Click(*pDlg, IdAlarms::Save);
    // The other fields were left from the deleted alarm, so after the name is given the Save
    // passes and appends the alarm.
    QCOMPARE(FileEvents(AlarmPath()), QStringList{"Again"});
    QCOMPARE(SavedIndex(*pDlg), 0);
}

void TestAlarmsDlg::sameEventTwiceShowsTheLowerIndex()
{
    WriteRecords(AlarmPath(),
                 std::vector<AlarmRecord>{Alarm("Other", 1, "other"), Alarm("Standup", 2, "first"),
                                          Alarm("Standup", 3, "second")});
    auto pDlg = Open();
    // The second of the two is clicked first, so the answer "first" can't come from an earlier
    // click on the upper entry.
    for (int nOccurrence : {1, 0}) {
        ClickEntry(*pDlg, QStringLiteral("Standup"), nOccurrence);
        QCOMPARE(Control<QPlainTextEdit>(pDlg.get(), IdAlarms::Message)->toPlainText(), QStringLiteral("first"));
    }
    // Save also goes to the lower index: record 1 is changed and record 2, of the same name, is
    // left alone.
    QCOMPARE(SavedIndex(*pDlg), 1);
}

void TestAlarmsDlg::highlightedEntryIsTheAlarmShown()
{
    WriteRecords(AlarmPath(),
                 std::vector<AlarmRecord>{Alarm("Standup", 1, "first"), Alarm("X", 1, "x"),
                                          Alarm("Standup", 1, "second"), Alarm("Y", 1, "y")});
    auto pDlg = Open();
    auto* pList = Control<QListWidget>(pDlg.get(), IdAlarms::EventList);
    auto* pMessage = Control<QPlainTextEdit>(pDlg.get(), IdAlarms::Message);
    // Gives the row, as the two "Standup" entries have the same text. Any number of selected
    // entries other than one gives -1, so a list with two highlights fails as well.
    auto highlighted = [&] {
        const QList<QListWidgetItem*> selected = pList->selectedItems();
        return selected.size() == 1 ? pList->row(selected.first()) : -1;
    };

    // Y moves into X's place and the record that followed X, the second Standup, is current: its
    // own entry is highlighted, not the first of that name.
    ClickEntry(*pDlg, QStringLiteral("X"));
    Tick(*pDlg);
    Answer(MsgResult::Yes);
    Click(*pDlg, IdAlarms::Delete);
    QCOMPARE(FileEvents(AlarmPath()), (QStringList{"Standup", "Y", "Standup"}));
    QCOMPARE(ListEntries(*pDlg), (QStringList{"Standup", "Standup", "Y"}));
    QCOMPARE(pMessage->toPlainText(), QStringLiteral("second"));
    // The current record is at index 2 of the file. Among equal names the list keeps the file's
    // order, so record 0 is in row 0 and record 2 in row 1.
    QCOMPARE(highlighted(), 1);

    // So the first of the two can be clicked; either shows the lower index, highlighted.
    ClickEntry(*pDlg, QStringLiteral("Standup"), 0);
    QCOMPARE(pMessage->toPlainText(), QStringLiteral("first"));
    QCOMPARE(highlighted(), 0);
    ClickEntry(*pDlg, QStringLiteral("Standup"), 1);
    QCOMPARE(pMessage->toPlainText(), QStringLiteral("first"));
    QCOMPARE(highlighted(), 0);

    // Ticking and unticking the box shows the record again, and its entry stays highlighted.
    ClickEntry(*pDlg, QStringLiteral("Y"));
    Tick(*pDlg);
    Tick(*pDlg);
    QCOMPARE(pMessage->toPlainText(), QStringLiteral("y"));
    QCOMPARE(highlighted(), 2);
    // "Y" sits in row 2 of the list but at index 1 of the file, so the two numbers can't be mixed
    // up here.
    QCOMPARE(SavedIndex(*pDlg), 1);
    QCOMPARE(highlighted(), 2);

    // At the opening the first sorted entry is highlighted while the first record is shown: a
    // click on that entry shows its alarm.
    pDlg.reset();
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("Zebra", 1, "zebra"), Alarm("apple", 1, "apple")});
    pDlg = Open();
    // The widgets went with the first dialog, so both pointers are fetched again from the new one.
    pList = Control<QListWidget>(pDlg.get(), IdAlarms::EventList);
    pMessage = Control<QPlainTextEdit>(pDlg.get(), IdAlarms::Message);
    QCOMPARE(HighlightedEntry(*pDlg), QStringLiteral("apple"));
    QCOMPARE(pMessage->toPlainText(), QStringLiteral("zebra"));
    ClickEntry(*pDlg, QStringLiteral("apple"));
    QCOMPARE(pMessage->toPlainText(), QStringLiteral("apple"));
    // The click made "apple" current, and the Save goes to its record; without the click it would
    // have gone to record 0, as in openWithRecords.
    QCOMPARE(SavedIndex(*pDlg), 1);
}

void TestAlarmsDlg::listOrderIgnoresCase()
{
    // Names that fold in more than one way, a letter outside the Basic Multilingual Plane in
    // both cases, equal names in several cases, a name that isn't UTF-8 and an empty one: the
    // list is in the order of Qt's case-insensitive comparison, equal names in file order.
    const std::vector<std::string> names{"b",
                                         "B",
                                         "a",
                                         "Stra\u00DFe",
                                         "STRASSE",
                                         "strasse",
                                         "\u03C3",
                                         "\u03A3",
                                         "\u03C2",
                                         "\U00010400x",
                                         "\U00010428x",
                                         "\u0130",
                                         "i",
                                         "I",
                                         "\u0131",
                                         "\u00C9",
                                         "e",
                                         "f",
                                         "Ab",
                                         "ab",
                                         "A",
                                         "a",
                                         "Caf\xE9",
                                         "",
                                         "Zebra",
                                         "zeb",
                                         "\u00E9t\u00E9",
                                         "\u00C9T\u00C9"};
    std::vector<AlarmRecord> records;
    QStringList expected;
    for (const std::string& name : names) {
        records.push_back(Alarm(name));
        // Converted as the dialog shows it: the byte in the Latin-1 name that is not UTF-8 becomes
        // a replacement mark, and the expected order is worked out on the converted text.
        expected << QString::fromUtf8(name);
    }
    // The stable sort is what keeps equal names in file order: "b" stays before "B" and "Ab"
    // before "ab". A plain sort could swap them and make the expected list depend on the library.
    std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    WriteRecords(AlarmPath(), records);
    auto pDlg = Open();
    QCOMPARE(ListEntries(*pDlg), expected);
}

void TestAlarmsDlg::listFollowsEveryEdit()
{
    // The list is mended in place after Save and Delete: it must be what a fresh opening of the
    // file shows, and every entry must still show its record (equal names: the lower index).
    std::vector<AlarmRecord> records;
    // The messages carry the index at the start, b0 B1 a2 A3 b4 c5, so that equal names can be
    // told apart in what the entries show.
    for (const char* pName : {"b", "B", "a", "A", "b", "c"})
        records.push_back(Alarm(pName, 1, pName + std::to_string(records.size())));
    WriteRecords(AlarmPath(), records);
    auto pDlg = Open();
    auto sameAsFresh = [&](const char* pStep) {
        // A second dialog on the same file, built from nothing while the first is still open. It
        // lives only for this comparison.
        CAlarmsDlg fresh(m_clocks, m_pDir->Folder(), *m_pSettings, nullptr);
        fresh.show();
        const QStringList entries = ListEntries(fresh);
        QVERIFY2(ListEntries(*pDlg) == entries, pStep);
        // The walk through the entries leaves another record current in the first dialog, so the
        // steps below that need a certain record click its entry first.
        QVERIFY2(ShownPerEntry(*pDlg) == ShownPerEntry(fresh), pStep);
    };

    // "B" is record 1. Renamed, the file reads b a a A b c, with the changed record as the lower
    // of the two named "a".
    ClickEntry(*pDlg, QStringLiteral("B"));
    Tick(*pDlg);
    Click(*pDlg, IdAlarms::Modify);
    ClearAndType(Control<QWidget>(pDlg.get(), IdAlarms::Event), QStringLiteral("a"));
    Click(*pDlg, IdAlarms::Save);
    sameAsFresh("renamed B to a");

    // The record copied is whichever the comparison left current. That doesn't matter: the name
    // and the message are typed anew.
    Tick(*pDlg);
    Answer(MsgResult::Yes);
    Click(*pDlg, IdAlarms::Add);
    QTest::keyClicks(Control<QWidget>(pDlg.get(), IdAlarms::Event), QStringLiteral("B"));
    ClearAndType(Control<QWidget>(pDlg.get(), IdAlarms::Message), QStringLiteral("added"));
    Click(*pDlg, IdAlarms::Save);
    sameAsFresh("added B");

    // The lower "a" is record 1: the added last record moves into its place.
    ClickEntry(*pDlg, QStringLiteral("a"));
    Tick(*pDlg);
    Answer(MsgResult::Yes);
    Click(*pDlg, IdAlarms::Delete);
    // Before the deletion the file read b a a A b c B. Record 1 went and the last one, "B", took
    // its place, which gives the same names as at the start.
    QCOMPARE(FileEvents(AlarmPath()), (QStringList{"b", "B", "a", "A", "b", "c"}));
    sameAsFresh("deleted the lower a");

    // "c" is record 5, the last: this time there is no record to be moved, the other path of a
    // deletion.
    ClickEntry(*pDlg, QStringLiteral("c"));
    Tick(*pDlg);
    Answer(MsgResult::Yes);
    Click(*pDlg, IdAlarms::Delete);
    sameAsFresh("deleted the last record");
}

void TestAlarmsDlg::listOutOfStepWithTheFile()
{
    // The list is known to follow the file only through this dialog's own writes; where a record
    // it touches says otherwise, the file is believed.
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("A", 1, "a"), Alarm("B", 1, "b"), Alarm("C", 1, "c")});
    auto pDlg = Open();
    // Written past the dialog: its list still takes "C" for record 2, but that record is now "A".
    // The click has to find "C" at index 0.
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("C", 1, "c"), Alarm("B", 1, "b"), Alarm("A", 1, "a")});
    ClickEntry(*pDlg, QStringLiteral("C"));
    QCOMPARE(Control<QPlainTextEdit>(pDlg.get(), IdAlarms::Message)->toPlainText(), QStringLiteral("c"));

    ClickEntry(*pDlg, QStringLiteral("B"));
    // The current record, index 1, changes from "B" to "Z" without the dialog knowing. The Save
    // then writes "E" over it.
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("C", 1, "c"), Alarm("Z", 1, "z"), Alarm("A", 1, "a")});
    Tick(*pDlg);
    Click(*pDlg, IdAlarms::Modify);
    ClearAndType(Control<QWidget>(pDlg.get(), IdAlarms::Event), QStringLiteral("E"));
    Click(*pDlg, IdAlarms::Save);
    QCOMPARE(FileEvents(AlarmPath()), (QStringList{"C", "E", "A"}));
    // The entry "B" is gone although no such record was there to be replaced, and "Z" hasn't come
    // in. The list shows what the file now holds.
    QCOMPARE(ListEntries(*pDlg), (QStringList{"A", "C", "E"}));
}

void TestAlarmsDlg::eightBitEventNameCanBeSelected()
{
    // "Café" in Latin-1, as an older program writes it: not UTF-8, shown with a replacement mark.
    AlarmRecord eightBit = Alarm("Other", 1, "other");
    // Five bytes: four letters and the terminator. The copy goes around the text helpers because
    // the bytes have to reach the file unconverted.
    std::memcpy(eightBit.szEvent, "Caf\xE9", 5);
    std::memcpy(eightBit.szMessage, "coffee", 7);
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("Other", 1, "other"), eightBit});
    auto pDlg = Open();
    auto* pList = Control<QListWidget>(pDlg.get(), IdAlarms::EventList);
    QCOMPARE(pList->count(), 2);
    // The first entry in sorted order is highlighted at opening: move away from it and back.
    ClickEntry(*pDlg, QStringLiteral("Other"));
    // Taken by row and not by name, since its displayed text is not the name in the file. "Caf"
    // sorts before "Other", so it is row 0 although it is record 1.
    QListWidgetItem* pItem = pList->item(0);
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, pList->visualItemRect(pItem).center());
    QCOMPARE(Control<QPlainTextEdit>(pDlg.get(), IdAlarms::Message)->toPlainText(), QStringLiteral("coffee"));
    QCOMPARE(HighlightedEntry(*pDlg), pItem->text());
    // The record is also found again for writing, by its index and not through the text on the
    // screen.
    QCOMPARE(SavedIndex(*pDlg), 1);
}

void TestAlarmsDlg::radioButtonsWhileBrowsing()
{
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("Remote one")});
    auto pDlg = Open();
    auto* pLocal = Control<QRadioButton>(pDlg.get(), IdAlarms::Local);
    QVERIFY(Control<QRadioButton>(pDlg.get(), IdAlarms::Remote)->isChecked());
    // The location buttons are not shut while browsing, unlike the other fields, so a click does
    // change what is shown.
    QVERIFY(pLocal->isEnabled());
    QTest::mouseClick(pLocal, Qt::LeftButton, {}, QPoint(6, pLocal->height() / 2));
    QVERIFY(pLocal->isChecked());
    QCOMPARE(FileEvents(AlarmPath()), QStringList{"Remote one"});
    // The change stayed on the screen: the record in the file is still remote.
    QCOMPARE(ReadAlarmRecords(AlarmPath()).records.at(0).bRemote, std::int8_t(1));
    Tick(*pDlg);
    Tick(*pDlg);  // unticking writes the record to the controls again
    QVERIFY(Control<QRadioButton>(pDlg.get(), IdAlarms::Remote)->isChecked());
}

void TestAlarmsDlg::browseCities()
{
    WriteRecords(CityPath(), std::vector<CityRecord>{MakeCity("Oslo", -1), MakeCity("Tokyo", -9)});
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("A")});
    auto pDlg = Open();
    QVERIFY(!Control<QWidget>(pDlg.get(), IdAlarms::BrowseCities)->isEnabled());
    Tick(*pDlg);
    Click(*pDlg, IdAlarms::Modify);

    // Set by the timer's function once it has found the picker. Without this flag a picker that
    // failed to open would look like one that was cancelled.
    bool bPicked = false;
    auto pick = [&](bool bOk) {
        // The click on Browse Cities doesn't return until the picker is closed. The timer has to
        // be set before it, and fires inside the picker's own event loop, where it can choose a
        // city and end the dialog.
        QTimer::singleShot(0, this, [&bPicked, bOk] {
            auto* pPicker = qobject_cast<CSelectCityDlg*>(QApplication::activeModalWidget());
            if (!pPicker)
                return;
            bPicked = true;
            CSimpleComboBox* pCities = pPicker->CityList();
            pCities->SetCurSel(pCities->FindStringExact(QStringLiteral("Oslo")));
            if (bOk)
                pPicker->accept();
            else
                pPicker->reject();
        });
    };
    pick(false);
    Click(*pDlg, IdAlarms::BrowseCities);
    QVERIFY(bPicked);
    // A city was selected before the cancel, so this shows that the choice is dropped and not
    // merely that none was made.
    QCOMPARE(Control<QLineEdit>(pDlg.get(), IdAlarms::City)->text(), QStringLiteral("Tokyo"));

    bPicked = false;
    pick(true);
    Click(*pDlg, IdAlarms::BrowseCities);
    QVERIFY(bPicked);
    QCOMPARE(Control<QLineEdit>(pDlg.get(), IdAlarms::City)->text(), QStringLiteral("Oslo"));
    // The country comes from the picked city's record along with the name, so the two fields can't
    // end up from different cities.
    QCOMPARE(Control<QLineEdit>(pDlg.get(), IdAlarms::Country)->text(), QStringLiteral("Country"));
    Click(*pDlg, IdAlarms::Save);
    QCOMPARE(AlarmCity(ReadAlarmRecords(AlarmPath()).records.at(0)), std::string("Oslo"));
}

// An 8-bit database: names in Latin-1, shown with replacement marks. Their UTF-8 display is longer
// than their fields (a "Munich" of 14 bytes shows as 28), yet they fit as the bytes they are.
void TestAlarmsDlg::eightBitCityNamesKeepTheirBytes()
{
    CityRecord zurich = MakeCity("Z\xfcrich", -1);
    // The country needs the raw byte as well, so that both fields of the picked city are tested.
    SetFieldText(zurich.szCountry, "Schweiz \xe4");
    WriteRecords(CityPath(), std::vector<CityRecord>{MakeCity("Oslo", -1), zurich});
    AlarmRecord alarm = Alarm("A");
    // A city field with bytes after its terminator, as an older program may leave them.
    std::memcpy(alarm.szCity, "M\xfcnchen \xfc\xfc\xfc\xfc\xfc\xfc\0old", 19);
    // Twelve bytes of text, eight 8-bit letters and the terminator make 21. Shown as replacement
    // marks of three bytes each, the same name would need 12 + 24 = 36.
    std::memcpy(alarm.szCountry, "Deutschland \xe4\xe4\xe4\xe4\xe4\xe4\xe4\xe4", 21);
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{alarm});
    auto pDlg = Open();
    QCOMPARE(Control<QLineEdit>(pDlg.get(), IdAlarms::City)->text(),
             QString::fromStdString("M\xfcnchen \xfc\xfc\xfc\xfc\xfc\xfc"));

    // Only the message edited: both names are written back byte for byte.
    Tick(*pDlg);
    Click(*pDlg, IdAlarms::Modify);
    ClearAndType(Control<QWidget>(pDlg.get(), IdAlarms::Message), QStringLiteral("edited"));
    Click(*pDlg, IdAlarms::Save);
    QCOMPARE(m_boxes.size(), 0);
    AlarmRecord saved = ReadAlarmRecords(AlarmPath()).records.at(0);
    QCOMPARE(AlarmMessage(saved), std::string("edited"));
    // The whole field is compared, so "old" behind the terminator has to survive too. Text
    // converted back from the edit could give neither the 8-bit letters nor those bytes.
    QVERIFY(std::memcmp(saved.szCity, alarm.szCity, sizeof alarm.szCity) == 0);
    QVERIFY(std::memcmp(saved.szCountry, alarm.szCountry, sizeof alarm.szCountry) == 0);

    // A city picked through Browse Cities is saved by its record's bytes.
    Tick(*pDlg);
    Click(*pDlg, IdAlarms::Modify);
    bool bPicked = false;
    QTimer::singleShot(0, this, [&bPicked] {
        auto* pPicker = qobject_cast<CSelectCityDlg*>(QApplication::activeModalWidget());
        if (!pPicker)
            return;
        bPicked = true;
        // The picker lists the name as displayed, with a replacement mark, so that is the text to
        // search for.
        pPicker->CityList()->SetCurSel(pPicker->CityList()->FindStringExact(QStringLiteral("Z\uFFFDrich")));
        pPicker->accept();
    });
    Click(*pDlg, IdAlarms::BrowseCities);
    QVERIFY(bPicked);
    QCOMPARE(Control<QLineEdit>(pDlg.get(), IdAlarms::City)->text(), QStringLiteral("Z\uFFFDrich"));
    Click(*pDlg, IdAlarms::Save);
    QCOMPARE(m_boxes.size(), 0);
    saved = ReadAlarmRecords(AlarmPath()).records.at(0);
    // The byte is in the file although the edit shows a replacement mark, so the name was taken
    // from the city's record and not from the edit.
    QCOMPARE(AlarmCity(saved), std::string("Z\xfcrich"));
    QCOMPARE(AlarmCountry(saved), std::string("Schweiz \xe4"));
}

void TestAlarmsDlg::everyEndingClosesTheFile_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("result");
    // Only the Close button gives Accepted. The result doesn't say whether anything was saved: in
    // all three rows the added alarm is in the file.
    QTest::newRow("Close") << QStringLiteral("close button") << int(QDialog::Accepted);
    QTest::newRow("Escape") << QStringLiteral("escape") << int(QDialog::Rejected);
    QTest::newRow("close box") << QStringLiteral("close box") << int(QDialog::Rejected);
}

void TestAlarmsDlg::everyEndingClosesTheFile()
{
    // However the dialog ends, the file is closed before exec() returns, so the caller's plan can
    // see what was saved.
    QFETCH(QString, ending);
    QFETCH(int, result);
    AlarmScheduler scheduler(m_clocks, AlarmPath(), CityPath());
    const CLocalTime now = At(1995, 6, 1, 14, 10);
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("Old", 1, "Old")});

    CAlarmsDlg dlg(m_clocks, m_pDir->Folder(), *m_pSettings, nullptr);
    // exec() blocks until the dialog ends, so the whole session is set up beforehand and runs from
    // the dialog's event loop.
    QTimer::singleShot(0, &dlg, [&] {
        Tick(dlg);
        Answer(MsgResult::Yes);
        Click(dlg, IdAlarms::Add);
        // Together with the copied pm this makes 2:12 pm with no advance, two minutes after the
        // fixed time. The new alarm is then the next one due, ahead of "Old", which goes off in
        // the evening.
        ClearAndType(Control<QLineEdit>(&dlg, IdAlarms::Minute), QStringLiteral("12"));
        ClearAndType(Control<QWidget>(&dlg, IdAlarms::Hour), QStringLiteral("2"));
        ClearAndType(Control<QWidget>(&dlg, IdAlarms::Advance), QStringLiteral("0"));
        Control<QComboBox>(&dlg, IdAlarms::Frequency)->setCurrentIndex(AlarmDaily);
        ClearAndType(Control<QWidget>(&dlg, IdAlarms::Event), QStringLiteral("Tea"));
        ClearAndType(Control<QWidget>(&dlg, IdAlarms::Message), QStringLiteral("Tea time"));
        Click(dlg, IdAlarms::Save);
        if (ending == QLatin1String("close button"))
            Click(dlg, IdAlarms::Close);
        else if (ending == QLatin1String("escape"))
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            dlg.close();
    });
    // The steps in the timer's function end the dialog themselves; if none of the three endings
    // worked, the test would hang here.
    QCOMPARE(dlg.exec(), result);
    // The dialog object still exists at this point, so the file was closed by the ending itself
    // and not by the destructor.
    QVERIFY(!AlarmFileIsOpen(AlarmPath()));
    QCOMPARE(FileEvents(AlarmPath()), (QStringList{"Old", "Tea"}));
    // Daily remote alarm for a city not in the database: 2:12 pm on the computer's clock.
    scheduler.ScheduleAlarms(now);
    // The plan is made from the file, so it also shows that the saved alarm can be read by another
    // part of the program at once.
    QCOMPARE(scheduler.Plan(), (AlarmPlan{At(1995, 6, 1, 14, 12), "Tea time"}));
}

void TestAlarmsDlg::refusedFieldAtCloseKeepsTheFileOpen()
{
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("A"), Alarm("B")});
    auto pDlg = Open();
    Tick(*pDlg);
    Answer(MsgResult::Yes);
    Click(*pDlg, IdAlarms::Delete);  // browsing after a deletion: Modify and Close both enabled
    Click(*pDlg, IdAlarms::Modify);
    ClearAndType(Control<QWidget>(pDlg.get(), IdAlarms::Day), QStringLiteral("x"));
    // Close checks the fields of an edit under way and, on a refusal, leaves the dialog open
    // instead of dropping what was typed.
    Click(*pDlg, IdAlarms::Close);
    QCOMPARE(BoxTexts().last(), QStringLiteral("Quorvel - Date -- day: Please enter an integer."));
    QVERIFY(pDlg->isVisible());
    // The file has to be open still: the Save that follows the correction writes through it.
    QVERIFY(AlarmFileIsOpen(AlarmPath()));
    ClearAndType(Control<QWidget>(pDlg.get(), IdAlarms::Day), QStringLiteral("12"));
    Click(*pDlg, IdAlarms::Save);
    // "A" was deleted, so "B" is the single record left and takes the new day at index 0.
    QCOMPARE(ReadAlarmRecords(AlarmPath()).records.at(0).nDay, std::int8_t(12));
    Click(*pDlg, IdAlarms::Close);
    QVERIFY(!pDlg->isVisible());
    QCOMPARE(pDlg->result(), int(QDialog::Accepted));
    QVERIFY(!AlarmFileIsOpen(AlarmPath()));
}

void TestAlarmsDlg::unopenableFileIsReported()
{
    // A folder in the file's place makes the opening fail for any user, which file permissions
    // would not do for root.
    std::filesystem::create_directory(AlarmPath());
    CAlarmsDlg dlg(m_clocks, m_pDir->Folder(), *m_pSettings, nullptr);
    // Returns without a timer to end it: the dialog gives up by itself when it has no file.
    QCOMPARE(dlg.exec(), int(QDialog::Rejected));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].icon, MsgIcon::Stop);
    QVERIFY2(m_boxes[0].strText.contains(QStringLiteral("alarms.dat")), qPrintable(m_boxes[0].strText));
}

void TestAlarmsDlg::readFailureIsToldAndNothingWritten_data()
{
    // Where the reads begin to fail. A record takes 296 bytes, so 0, 296 and 592 are the starts of
    // the first three; 642 is 50 bytes into the third.
    QTest::addColumn<qint64>("nFromByte");
    // 0 stands for a read that ends early without an error; the reason shown then names the byte
    // where it ended.
    QTest::addColumn<int>("nErrno");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("reason");
    const QString kEio = QString::fromUtf8(std::strerror(EIO));
    QTest::newRow("EIO at the first record") << qint64(0) << EIO << QStringList() << kEio;
    QTest::newRow("EIO at the second record") << qint64(296) << EIO << QStringList{"A"} << kEio;
    // A record that is read only in part isn't listed: "C" is missing as if the failure had been
    // at its start.
    QTest::newRow("EIO inside the third record") << qint64(2 * 296 + 50) << EIO << QStringList{"A", "B"} << kEio;
    QTest::newRow("short read at the first record") << qint64(0) << 0 << QStringList() << "the read ended at byte 0";
    QTest::newRow("short read at the second record")
        << qint64(296) << 0 << QStringList{"A"} << "the read ended at byte 296";
    QTest::newRow("short read at the third record")
        << qint64(2 * 296) << 0 << QStringList{"A", "B"} << "the read ended at byte 592";
}

// The alarms before the failed read are shown, the user is told which file failed and why, and
// no Save, Add or Delete writes over the file.
void TestAlarmsDlg::readFailureIsToldAndNothingWritten()
{
    QFETCH(qint64, nFromByte);
    QFETCH(int, nErrno);
    QFETCH(QStringList, listed);
    QFETCH(QString, reason);
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("A", 1, "a"), Alarm("B", 2, "b"), Alarm("C", 3, "c")});
    const std::string original = fixture::FileBytes(AlarmPath());
    std::unique_ptr<CAlarmsDlg> pDlg;
    {
        // Reads fail only while the dialog opens. Later ones work again, so the refusals below
        // show that the dialog remembers the failed read and doesn't just fail once more.
        ReadFaults faults(kAlarmFileName, nFromByte, nErrno);
        pDlg = Open();
    }
    QCOMPARE(m_boxes.size(), 1);
    const QString told = m_boxes[0].strText;
    QVERIFY2(told.startsWith(QStringLiteral("The alarm file could not be read whole")), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("alarms.dat: read failed: ") + reason), qPrintable(told));
    QCOMPARE(m_boxes[0].pOwner, pDlg.get());
    QCOMPARE(ListEntries(*pDlg), listed);
    // value(0) gives an empty string for an empty list, which is what the name field shows when
    // not even the first record was read.
    QCOMPARE(Control<QLineEdit>(pDlg.get(), IdAlarms::Event)->text(), listed.value(0));

    // Two boxes are needed in each case. For Modify they are the report at the opening and the
    // refusal; for Add and Delete the question and the refusal, as the list of boxes is cleared at
    // the end of each check.
    auto refused = [&](const char* pStep, const QString& what) {
        QVERIFY2(m_boxes.size() >= 2, pStep);
        const QString text = m_boxes.last().strText;
        QVERIFY2(text.startsWith(what + u'\n'), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("alarms.dat")) &&
                     text.contains(QStringLiteral("could not be read whole")),
                 qPrintable(text));
        QVERIFY2(fixture::FileBytes(AlarmPath()) == original, pStep);
        m_boxes.clear();
    };
    // The write is reached only after the checks have passed. When no record could be read the
    // fields are blank, so all the required ones are filled; City and Country can't be typed and
    // are set directly.
    auto fillRequired = [&] {
        ClearAndType(Control<QWidget>(pDlg.get(), IdAlarms::Event), QStringLiteral("Edited"));
        Control<QLineEdit>(pDlg.get(), IdAlarms::City)->setText(QStringLiteral("Oslo"));
        Control<QLineEdit>(pDlg.get(), IdAlarms::Country)->setText(QStringLiteral("Norway"));
        ClearAndType(Control<QWidget>(pDlg.get(), IdAlarms::Day), QStringLiteral("1"));
        ClearAndType(Control<QWidget>(pDlg.get(), IdAlarms::Hour), QStringLiteral("1"));
        ClearAndType(Control<QWidget>(pDlg.get(), IdAlarms::Minute), QStringLiteral("1"));
    };

    Tick(*pDlg);
    Click(*pDlg, IdAlarms::Modify);
    fillRequired();
    Click(*pDlg, IdAlarms::Save);
    refused("Modify", QStringLiteral("The alarm could not be saved."));
    // A refused Save leaves the edit open, so what the user typed isn't lost; Cancel is needed to
    // leave it.
    QCOMPARE(ButtonStates(*pDlg), kModifying);
    Click(*pDlg, IdAlarms::Cancel);

    Tick(*pDlg);
    Answer(MsgResult::Yes);
    Click(*pDlg, IdAlarms::Add);
    fillRequired();
    Click(*pDlg, IdAlarms::Save);
    refused("Add", QStringLiteral("The alarm could not be saved."));
    Click(*pDlg, IdAlarms::Cancel);

    // With no record read there is no current one, and Delete would neither ask nor report
    // anything.
    if (!listed.isEmpty()) {
        Tick(*pDlg);
        Answer(MsgResult::Yes);
        Click(*pDlg, IdAlarms::Delete);
        refused("Delete", QStringLiteral("The alarm could not be deleted."));
        QCOMPARE(ListEntries(*pDlg), listed);
    }
    Click(*pDlg, IdAlarms::Close);
    QCOMPARE(fixture::FileBytes(AlarmPath()), original);
}

// A read that fails after the opening (choosing an entry) is told as well, the alarm shown stays
// highlighted, and from then on nothing is written over the file.
void TestAlarmsDlg::laterReadFailureIsTold()
{
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("A", 1, "a"), Alarm("B", 2, "b")});
    const std::string original = fixture::FileBytes(AlarmPath());
    auto pDlg = Open();
    QVERIFY(m_boxes.isEmpty());
    ClickEntry(*pDlg, QStringLiteral("A"));
    {
        // The first record can be read and the second can't, so the choice of "B" is what fails.
        // The opening before it was good and showed no box.
        ReadFaults faults(kAlarmFileName, 296, EIO);
        ClickEntry(*pDlg, QStringLiteral("B"));
    }
    QCOMPARE(BoxTexts(),
             QStringList{QStringLiteral("Quorvel: ") + QString::fromUtf8(kAlarmFileNotReadWhole) +
                         QStringLiteral("\nalarms.dat: read failed: ") + QString::fromUtf8(std::strerror(EIO))});
    // The message is still that of "A", so the highlight goes back to the entry whose record the
    // fields show.
    QCOMPARE(Control<QPlainTextEdit>(pDlg.get(), IdAlarms::Message)->toPlainText(), QStringLiteral("a"));
    QCOMPARE(HighlightedEntry(*pDlg), QStringLiteral("A"));

    Tick(*pDlg);
    Click(*pDlg, IdAlarms::Modify);
    ClearAndType(Control<QWidget>(pDlg.get(), IdAlarms::Message), QStringLiteral("edited"));
    Click(*pDlg, IdAlarms::Save);
    // This refusal comes with a reason given as a failed write, other than after a failed opening.
    // The file is compared afterwards, as the text alone doesn't prove that no byte was changed.
    QVERIFY2(
        m_boxes.last().strText.startsWith(QStringLiteral("The alarm could not be saved.\nalarms.dat: write failed: ")),
        qPrintable(m_boxes.last().strText));
    QCOMPARE(fixture::FileBytes(AlarmPath()), original);
}

void TestAlarmsDlg::textsShowWhole()
{
    // Run at several QT_SCALE_FACTORs by ctest. With QV_SCREENSHOT_DIR set, the dialog is also
    // saved there as a picture, to be looked at.
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{Alarm("Dentist")});
    auto pDlg = Open();
    Tick(*pDlg);
    const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    // The picture is taken before the measuring, so it exists also when the check fails and shows
    // what was cut.
    if (!dir.isEmpty()) {
        const QString name =
            QStringLiteral("alarms-scale-%1.png").arg(qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")));
        QVERIFY(pDlg->grab().save(QDir(dir).filePath(name)));
    }

    QStringList cut;
    // Direct children only: the parts that Qt builds into lists and edits are left out of the
    // measuring.
    for (const QWidget* w : pDlg->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QString text;
        QSize need;
        if (const auto* pButton = qobject_cast<const QAbstractButton*>(w);
            pButton && !qobject_cast<const QPushButton*>(w)) {
            text = pButton->text();
            // The width is the hint's, which includes the box or circle beside the text. The
            // height is just a line of the font, as the hint's height has room to spare that a
            // tight layout may do without.
            need = QSize(pButton->sizeHint().width(), pButton->fontMetrics().height());
        } else if (const auto* pLabel = qobject_cast<const QLabel*>(w)) {
            // A label breaks its text where it is too narrow: the lines must fit its height.
            text = pLabel->text();
            // The text is laid out in the label's own width with word wrap; 1000 is merely more
            // height than a label needs, so the result is the height of all its lines.
            need =
                pLabel->fontMetrics()
                    .boundingRect(QRect(0, 0, pLabel->width(), 1000), int(pLabel->alignment()) | Qt::TextWordWrap, text)
                    .size();
            // One line is whole even where the label is a pixel lower than the font's line.
            if (need.height() < 2 * pLabel->fontMetrics().height())
                need.setHeight(std::min(need.height(), w->height()));
        } else {
            // Push buttons, edits, lists and the frame are not measured.
            continue;
        }
        // The misfits are gathered and reported in one failure, so one run at a given scale names
        // all the texts that don't fit.
        if (need.width() > w->width() || need.height() > w->height())
            cut << QStringLiteral("\"%1\" needs %2 x %3, has %4 x %5")
                       .arg(text)
                       .arg(need.width())
                       .arg(need.height())
                       .arg(w->width())
                       .arg(w->height());
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));

    // "Activate Modify" is the title of the frame around the editing buttons: inside its edges.
    const QGroupBox* pFrame = pDlg->findChild<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(pFrame);
    const QRect box = Control<QCheckBox>(pDlg.get(), IdAlarms::ActivateModify)->geometry();
    const QRect frame = pFrame->geometry();
    QVERIFY2(box.left() > frame.left() && box.right() < frame.right(),
             qPrintable(QStringLiteral("check box %1..%2, frame %3..%4")
                            .arg(box.left())
                            .arg(box.right())
                            .arg(frame.left())
                            .arg(frame.right())));
}


namespace {

QComboBox* SoundList(CAlarmsDlg* pDlg)
{
    return Control<QComboBox>(pDlg, IdAlarms::Sound);
}

}  // namespace

// A sound chosen with the keyboard while modifying an alarm is kept in quorvel.conf under the
// alarm's record and name once saved, plays with Play, shows with its alarm only, follows the
// alarm into the place of a deleted one, and is read back in a later run; alarms.dat holds the
// same bytes as without it.
void TestAlarmsDlg::soundIsKeptWithItsAlarm_data()
{
    QTest::addColumn<bool>("bFile");
    // How many times Down is pressed from Default, the first entry. The row with a file doesn't
    // use it.
    QTest::addColumn<int>("nDowns");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a theme's sound") << false << 2 << QStringLiteral("Complete");
    QTest::newRow("the theme's last") << false << 4 << QStringLiteral("Phone ringing");
    QTest::newRow("a file, after a chooser cancelled") << true << 0 << QStringLiteral("wake up.oga");
}

void TestAlarmsDlg::soundIsKeptWithItsAlarm()
{
    QFETCH(bool, bFile);
    QFETCH(int, nDowns);
    QFETCH(QString, shown);
    const std::vector<AlarmRecord> records = {NamedAlarm("Wake up"), NamedAlarm("Pills"), NamedAlarm("Train")};
    WriteRecords(AlarmPath(), records);
    const QString file = QString::fromStdString(m_pDir->File("wake up.oga"));
    // Entry 0 is Default, so the theme's sounds begin at entry 1: two presses of Down reach
    // kAlarmThemeSounds[1].
    const AlarmSound expected = bFile ? AlarmSound::File(file.toStdString())
                                      : AlarmSound::Theme(kAlarmThemeSounds[static_cast<std::size_t>(nDowns - 1)]);
    const std::string strSettings = m_pDir->Folder().SettingsFile();
    fixture::AlertRecorder alerts;
    {
        // A store of its own in place of m_pSettings, ended with this block, so that the later run
        // below can learn about the sound only from the settings file.
        SettingsStore settings(strSettings);
        settings.Load(At(1995, 6, 1));
        CAlarmsDlg dlg(m_clocks, m_pDir->Folder(), settings, nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        ClickEntry(dlg, QStringLiteral("Train"));
        QCOMPARE(SoundList(&dlg)->currentText(), QStringLiteral("Default"));
        Tick(dlg);
        Click(dlg, IdAlarms::Modify);
        // The label's letter reaches the list.
        QTest::keyClick(&dlg, Qt::Key_U, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), SoundList(&dlg));
        if (bFile) {
            // Choose File... is the last entry; a chooser cancelled leaves the entry shown before.
            QList<FileChooserRequest> asked;
            // Empty for the first request, which is a cancelled chooser, and set to the file
            // before the second. The responder holds a reference, so it sees the change.
            std::optional<QString> answer;
            const fixture::ScopedService<FileChooserResponder> chooser(&CServices::fileChooser,
                                                                       [&](const FileChooserRequest& request) {
                                                                           asked << request;
                                                                           return answer;
                                                                       });
            QTest::keyClick(SoundList(&dlg), Qt::Key_End);
            QCOMPARE(SoundList(&dlg)->currentText(), QStringLiteral("Default"));
            answer = file;
            QTest::keyClick(SoundList(&dlg), Qt::Key_End);
            // Both presses of End opened the chooser. After the cancel the list had gone back to
            // Default, so the second press was a new choice of the last entry.
            QCOMPARE(asked.size(), 2);
            QCOMPARE(asked[0].pOwner, &dlg);
            QVERIFY(asked[0].strFilter.contains(QStringLiteral("*.oga")));
        } else {
            for (int i = 0; i < nDowns; ++i)
                QTest::keyClick(SoundList(&dlg), Qt::Key_Down);
        }
        QCOMPARE(SoundList(&dlg)->currentText(), shown);
        // Nothing is kept before Save.
        QVERIFY(settings.AlarmSounds().empty());
        Click(dlg, IdAlarms::Save);
        // The choice is kept with the alarm's name and its index in the file, here 2 for the third
        // record.
        QCOMPARE(settings.AlarmSounds(), (std::vector<AlarmSoundChoice>{{"Train", 2, expected}}));
        QCOMPARE(SoundList(&dlg)->currentText(), shown);

        Click(dlg, IdAlarms::Play);
        QCOMPARE(alerts.Sounds(), QStringList{QString::fromStdString(expected.strName)});

        ClickEntry(dlg, QStringLiteral("Pills"));
        QCOMPARE(SoundList(&dlg)->currentText(), QStringLiteral("Default"));
        ClickEntry(dlg, QStringLiteral("Wake up"));
        Tick(dlg);
        Answer(MsgResult::Yes);
        Click(dlg, IdAlarms::Delete);
        // Train took the deleted alarm's place, and its sound went along.
        QCOMPARE(FileEvents(AlarmPath()), (QStringList{"Train", "Pills"}));
        // The index follows the move from 2 to 0. Left at 2 it would point past the end of a file
        // with two records.
        QCOMPARE(settings.AlarmSounds(), (std::vector<AlarmSoundChoice>{{"Train", 0, expected}}));
        Click(dlg, IdAlarms::Close);
        // The dialog changes the store in memory; the file is written by this call.
        QVERIFY(settings.Save());
    }
    const std::vector<AlarmRecord> now = ReadAlarmRecords(AlarmPath()).records;
    QCOMPARE(now.size(), std::size_t{2});
    // Train's record is now the first and is the same in all its bytes, so the sound isn't stored
    // in alarms.dat.
    QVERIFY(std::memcmp(&now[0], &records[2], sizeof(AlarmRecord)) == 0);
    QVERIFY(std::memcmp(&now[1], &records[1], sizeof(AlarmRecord)) == 0);

    SettingsStore later(strSettings);
    QCOMPARE(later.Load(At(1995, 6, 2)).status, SettingsLoadResult::Status::Loaded);
    QCOMPARE(later.AlarmSounds(), (std::vector<AlarmSoundChoice>{{"Train", 0, expected}}));
    CAlarmsDlg dlg(m_clocks, m_pDir->Folder(), later, nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // The first part of the line is the event name; Train is record 0 now and is shown at the
    // opening without a click.
    QCOMPARE(ShownRecord(dlg).section(u'|', 0, 0), QStringLiteral("Train"));
    QCOMPARE(SoundList(&dlg)->currentText(), shown);
}

// While browsing the list can be read, not changed; Play plays what it shows.
void TestAlarmsDlg::soundListIsReadOnlyWhileBrowsing()
{
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{NamedAlarm("Wake up")});
    SettingsStore settings(m_pDir->Folder().SettingsFile());
    QVERIFY(settings.SetAlarmSounds({{"Wake up", 0, AlarmSound::Theme("bell")}}));
    fixture::AlertRecorder alerts;
    CAlarmsDlg dlg(m_clocks, m_pDir->Folder(), settings, nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QCOMPARE(SoundList(&dlg)->currentText(), QStringLiteral("Bell"));
    SoundList(&dlg)->setFocus();
    // Down would move to the next sound. End would reach the entry that opens the file chooser, so
    // no other modal window may be open after it.
    QTest::keyClick(SoundList(&dlg), Qt::Key_Down);
    QTest::keyClick(SoundList(&dlg), Qt::Key_End);
    QCOMPARE(SoundList(&dlg)->currentText(), QStringLiteral("Bell"));
    QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &dlg);
    // Play is reached with Tab from the list and pressed with Space.
    QTest::keyClick(SoundList(&dlg), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(&dlg, IdAlarms::Play));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(alerts.Sounds(), QStringList{"bell"});
    // Playing the sound leaves the stored choice as it was.
    QCOMPARE(settings.AlarmSounds(), (std::vector<AlarmSoundChoice>{{"Wake up", 0, AlarmSound::Theme("bell")}}));
}

// Play on a file that can't be played plays the default instead and says so, the file's name as
// it is.
void TestAlarmsDlg::playFallsBackFromASoundThatCantBePlayed()
{
    WriteRecords(AlarmPath(), std::vector<AlarmRecord>{NamedAlarm("Wake up")});
    // The name looks like markup, so the list and the box have to treat it as plain text; taken as
    // rich text, the tag would vanish from the display.
    const std::string strFile = "/nowhere/<b>wake.ogg";
    SettingsStore settings(m_pDir->Folder().SettingsFile());
    QVERIFY(settings.SetAlarmSounds({{"Wake up", 0, AlarmSound::File(strFile)}}));
    fixture::AlertRecorder alerts;
    alerts.FailSound(QString::fromStdString(strFile), QStringLiteral("Not found"));
    CAlarmsDlg dlg(m_clocks, m_pDir->Folder(), settings, nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QCOMPARE(SoundList(&dlg)->currentText(), QStringLiteral("<b>wake.ogg"));
    Click(dlg, IdAlarms::Play);
    // The failure may be reported only after the click has returned, so the comparison is repeated
    // while events are handled, until it holds or the time runs out. The file is tried first and
    // the default sound second.
    QTRY_COMPARE(alerts.Sounds(), (QStringList{QString::fromStdString(strFile), kAlarmSoundEvent}));
    QCOMPARE(BoxTexts(),
             QStringList{"Warning: The alarm's sound, /nowhere/<b>wake.ogg, can't be played (Not "
                         "found): the default alarm sound plays instead."});
}

// Makes the QApplication and runs the test slots. The class is declared in a source file, so the
// generated moc code has to be included after it, at the end.
QTEST_MAIN(TestAlarmsDlg)
#include "test_alarmsdlg.moc"

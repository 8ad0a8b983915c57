/*
 * Drives the city maintenance dialog as a user would, with clicks, keys and list choices, and
 * checks three things after each step: what the controls show, which message boxes came up, and
 * what stands in the city file on disk. Before a test runs, a fresh working folder gets a file of
 * four known cities, and a test that needs other contents overwrites or removes that file before
 * it builds the dialog. Helpers turn a control id into a widget and act on it, while the file
 * helpers read the records back from disk. Failures of reading, writing, renaming or reopening are
 * produced by guard objects that act for as long as they are in scope.
 */
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/app.h"
#include "citydialogs/citylistdlg.h"
#include "citydialogs/selectcitydlg.h"
#include "platform/accessibility.h"
#include "platform/fonts.h"
#include "platform/simplecombo.h"
#include "resources/dlg_citylist.h"
#include "tests/support/cityfixture.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/iofaults.h"
#include "tests/support/readfaults.h"
#include "tests/support/testappservices.h"
#include "tests/support/testfolder.h"
#include "timemodel/clocklist.h"

using namespace fixture;

namespace {

// Daylight saving on fixed days: from day nBeginDay of nBeginMonth (0 = January) to day
// nEndDay of nEndMonth.
CityRecord WithSpecificDates(CityRecord rec, int nBeginMonth, int nBeginDay, int nEndMonth, int nEndDay)
{
    rec.nDstKind = DstSpecificDates;
    // Days are stored counting from 0, so day 28 goes into the record as 27 and day 31 as 30. The
    // casts are needed because the record keeps these fields in eight bits.
    rec.nBeginAmPm = 0, rec.nBeginHour = 2, rec.nBeginWeekOrDay = static_cast<std::int8_t>(nBeginDay - 1);
    // Fixed dates have no weekday, which is stored as -1. The tests expect the two weekday lists
    // to be empty for such a record. The month is passed on unchanged, since it already counts
    // from 0: 1 is February and shows as "Feb.".
    rec.nBeginWeekday = -1, rec.nBeginMonth = static_cast<std::int8_t>(nBeginMonth);
    rec.nEndAmPm = 1, rec.nEndHour = 3, rec.nEndWeekOrDay = static_cast<std::int8_t>(nEndDay - 1);
    rec.nEndWeekday = -1, rec.nEndMonth = static_cast<std::int8_t>(nEndMonth);
    rec.nDstHours = 1;
    return rec;
}

// A, B, C, D: one of each daylight-saving kind.
std::vector<CityRecord> FourCities()
{
    // Many tests address these records by position: 0 is Avila, 1 Bogota, 2 Chicago and 3 Delhi.
    // The two numbers are the hours and minutes of the zone, and true puts the city east, so Avila
    // shows "1", "0" and "later". Changing the order or a value here means changing the expected
    // values throughout the tests.
    return {
        WithSpecificDates(City("Avila", "Spain", 1, 0, true, "Tel 34"), 1, 28, 9, 31),
        City("Bogota", "Colombia", 5, 0, false),
        WithSummerTime(City("Chicago", "USA", 6, 0, false)),
        City("Delhi", "India", 5, 30, true),
    };
}

// The names of the cities in the database at strPath, in the file's order.
std::vector<std::string> FileCities(const std::string& strPath)
{
    // Reads the database anew from disk on each call, so the result is what the dialog has really
    // written, not what it holds in memory or shows in its fields.
    std::vector<std::string> names;
    for (const CityRecord& rec : ReadCityRecords(strPath).records)
        names.push_back(CityName(rec));
    return names;
}

std::uintmax_t FileSize(const std::string& strPath)
{
    // file_size throws when the path does not exist, so a test that has removed the database asks
    // QFile::exists instead. An existing file without records gives 0.
    return std::filesystem::file_size(strPath);
}

QLineEdit* Edit(const QDialog& dlg, int nId)
{
    return Control<QLineEdit>(&dlg, nId);
}

QComboBox* List(const QDialog& dlg, int nId)
{
    return Control<QComboBox>(&dlg, nId);
}

QString Shown(const QDialog& dlg, int nId)
{
    return Edit(dlg, nId)->text();
}

void Click(const QDialog& dlg, int nId)
{
    // QAbstractButton is the base of push buttons and check boxes, so the same helper presses the
    // command buttons and toggles the ActivateModify box. The click goes in as a mouse event, so a
    // disabled button does not react, which is what a user would find too.
    QTest::mouseClick(Control<QAbstractButton>(&dlg, nId), Qt::LeftButton);
}

void Type(const QDialog& dlg, int nId, const QString& text)
{
    QLineEdit* pEdit = Edit(dlg, nId);
    // The old text is selected and deleted first, so the new text replaces it rather than being
    // added to it. With an empty text the loop below has nothing to do and the field is left
    // empty.
    pEdit->selectAll();
    QTest::keyClick(pEdit, Qt::Key_Delete);
    // Letters beyond ASCII come in as typed by an input method: inserted whole.
    for (const QChar c : text) {
        // QTest::keyClick takes a plain character, so letters from 0x80 up have no key to press
        // here. The "a" of a name goes in as a key event, while "é" or a Japanese letter is
        // inserted at the cursor, in its turn, so the order of the text is kept.
        if (c.unicode() < 0x80)
            QTest::keyClick(pEdit, c.toLatin1());
        else
            pEdit->insert(QString(c));
    }
}

// Chooses an item of a drop-down list as a user does: opens the list, moves to the item and
// presses Enter.
void Choose(const QDialog& dlg, int nId, int nRow)
{
    // Going through the popup matters: pressing Enter in its view makes the combo box send its
    // activated signal, which a plain setCurrentIndex call does not. The comparison at the end
    // makes sure that the row was really taken. When it fails it leaves this helper only, so the
    // calling test is marked as failed but goes on with its next line.
    QComboBox* pList = List(dlg, nId);
    pList->showPopup();
    QAbstractItemView* pView = pList->view();
    pView->setCurrentIndex(pView->model()->index(nRow, 0));
    QTest::keyClick(pView, Qt::Key_Return);
    QCOMPARE(pList->currentIndex(), nRow);
}

QStringList Items(const QDialog& dlg, int nId)
{
    QStringList items;
    for (int i = 0; i < List(dlg, nId)->count(); ++i)
        items << List(dlg, nId)->itemText(i);
    return items;
}

// The eight drop-down lists that describe when daylight saving begins and ends. The hours of the
// rule are line edits, not lists, so tests that look at the whole rule check BeginHour, EndHour
// and DstHours separately.
constexpr int kRuleLists[] = {IdCityList::BeginAmPm,  IdCityList::BeginWeekOrDay, IdCityList::BeginWeekday,
                              IdCityList::BeginMonth, IdCityList::EndAmPm,        IdCityList::EndWeekOrDay,
                              IdCityList::EndWeekday, IdCityList::EndMonth};


}  // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data supplies the rows for
// the slot of the same name without the ending, and init and cleanup run around each row, so no
// test or row sees the file another one has changed.
class TestCityListDlg : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The folder has to be made first, because CityPath asks it for the path that WriteCities
        // then fills. The tests run on a fixed date, so that nothing they compare depends on the
        // day they are run.
        m_pDir = std::make_unique<WorkDir>();
        SetNow(1995, 1, 10, 12, 0, 0);
        WriteCities(FourCities(), CityPath());
    }
    void cleanup()
    {
        // The dialog is a local object of the test and is already destroyed when cleanup runs, so
        // nothing of it is using the folder when the folder is released. The time service is
        // emptied here and the time is set again by the next init.
        SetService(&CAppServices::now, {});
        m_pDir.reset();
    }

    void opensOnTheFirstRecordInTheBrowseState()
    {
        // The recorder must exist before the dialog, because opening the city file can already
        // bring up a box. The clock list is declared before the dialog too: the dialog is given a
        // reference to it, and locals are destroyed in reverse order, so the list outlives the
        // dialog.
        BoxRecorder boxes;
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        QCOMPARE(boxes.Count(), 0);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("City List Maintenance"));
        QCOMPARE(dlg.CurrentRecord(), 0);
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeBrowse));
        QCOMPARE(Shown(dlg, IdCityList::City), QStringLiteral("Avila"));
        QCOMPARE(Shown(dlg, IdCityList::Country), QStringLiteral("Spain"));
        QCOMPARE(Shown(dlg, IdCityList::ZoneHours), QStringLiteral("1"));
        QCOMPARE(Shown(dlg, IdCityList::ZoneMinutes), QStringLiteral("0"));
        QCOMPARE(List(dlg, IdCityList::EarlierLater)->currentText(), QStringLiteral("later"));
        QCOMPARE(List(dlg, IdCityList::DstKind)->currentText(), QStringLiteral("begins and ends on specific dates."));
        QCOMPARE(Control<QPlainTextEdit>(&dlg, IdCityList::Facts)->toPlainText(), QStringLiteral("Tel 34"));
        // A rule that begins in February and ends in October: the day lists are those of its
        // months, the record's days selected in them.
        QCOMPARE(List(dlg, IdCityList::BeginWeekOrDay)->count(), 28);
        QCOMPARE(List(dlg, IdCityList::EndWeekOrDay)->count(), 31);
        QCOMPARE(List(dlg, IdCityList::BeginWeekOrDay)->currentText(), QStringLiteral("28"));
        QCOMPARE(List(dlg, IdCityList::EndWeekOrDay)->currentText(), QStringLiteral("31"));
        QCOMPARE(List(dlg, IdCityList::BeginMonth)->currentText(), QStringLiteral("Feb."));
        QCOMPARE(List(dlg, IdCityList::EndAmPm)->currentText(), QStringLiteral("pm"));
        // The record's kind is that of fixed dates, for which a weekday has no meaning, so both
        // weekday lists are empty, not merely without a selection.
        QCOMPARE(List(dlg, IdCityList::BeginWeekday)->count(), 0);
        QCOMPARE(List(dlg, IdCityList::EndWeekday)->count(), 0);
        // Browsing: the rule is greyed as a whole, its lists with their choices shown.
        for (int nId : kRuleLists)
            QVERIFY2(!List(dlg, nId)->isEnabled(), qPrintable(QString::number(nId)));
        // These two lists are tested for being read-only, unlike the lists of the rule above,
        // which are tested for being disabled. A maintainer who changes how browsing locks the
        // controls has to keep the two ways apart.
        QVERIFY(IsListReadOnly(List(dlg, IdCityList::EarlierLater)));
        QVERIFY(IsListReadOnly(List(dlg, IdCityList::DstKind)));
        for (int nId : {IdCityList::City, IdCityList::Country, IdCityList::ZoneHours, IdCityList::ZoneMinutes,
                        IdCityList::BeginHour, IdCityList::EndHour, IdCityList::DstHours})
            QVERIFY(Edit(dlg, nId)->isReadOnly());
        QVERIFY(Control<QPlainTextEdit>(&dlg, IdCityList::Facts)->isReadOnly());
        // Even Modify, Add and Delete are out of reach at first. They need the ActivateModify box
        // ticked, which is why the tests that change something click that box before anything
        // else.
        for (int nId : {IdCityList::Modify, IdCityList::Add, IdCityList::Delete, IdCityList::Cancel, IdCityList::Save})
            QVERIFY(!Control<QPushButton>(&dlg, nId)->isEnabled());
        for (int nId : {IdCityList::BrowseCities, IdCityList::PreviousCity, IdCityList::NextCity, IdCityList::Close,
                        IdCityList::Help})
            QVERIFY(Control<QPushButton>(&dlg, nId)->isEnabled());
        QVERIFY(!Control<QCheckBox>(&dlg, IdCityList::ActivateModify)->isChecked());
    }

    void theDayListsAreThoseOfTheRecordsMonths_data()
    {
        // Months are given counting from 0 and days from 1, as WithSpecificDates takes them. The
        // last two columns are the number of items expected in the day lists, which is the length
        // of each month.
        QTest::addColumn<int>("beginMonth");
        QTest::addColumn<int>("beginDay");
        QTest::addColumn<int>("endMonth");
        QTest::addColumn<int>("endDay");
        QTest::addColumn<int>("beginDays");
        QTest::addColumn<int>("endDays");
        QTest::newRow("31 March to 31 October") << 2 << 31 << 9 << 31 << 31 << 31;
        // February is given 28 days: the records hold no year, so there is no leap day to offer.
        // In this row the begin list has 28 items with the last one selected, and the end list has
        // 30 for November.
        QTest::newRow("28 February to 30 November") << 1 << 28 << 10 << 30 << 28 << 30;
        QTest::newRow("1 April to 31 December") << 3 << 1 << 11 << 31 << 30 << 31;
    }
    void theDayListsAreThoseOfTheRecordsMonths()
    {
        QFETCH(int, beginMonth);
        QFETCH(int, beginDay);
        QFETCH(int, endMonth);
        QFETCH(int, endDay);
        QFETCH(int, beginDays);
        QFETCH(int, endDays);
        const CityRecord rec =
            WithSpecificDates(City("Avila", "Spain", 1, 0, true, "Tel 34"), beginMonth, beginDay, endMonth, endDay);
        // The second record is needed so that Next has a city to move to. Coming back from it
        // makes the dialog fill its lists for the first record once more.
        WriteCities({rec, City("Bogota", "Colombia", 5, 0, false)}, CityPath());
        BoxRecorder boxes;
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        QCOMPARE(List(dlg, IdCityList::BeginWeekOrDay)->count(), beginDays);
        QCOMPARE(List(dlg, IdCityList::EndWeekOrDay)->count(), endDays);
        QCOMPARE(List(dlg, IdCityList::BeginWeekOrDay)->currentText(), QString::number(beginDay));
        QCOMPARE(List(dlg, IdCityList::EndWeekOrDay)->currentText(), QString::number(endDay));
        // Away and back: the lists are filled again for the record's months.
        Click(dlg, IdCityList::NextCity);
        Click(dlg, IdCityList::PreviousCity);
        QCOMPARE(List(dlg, IdCityList::BeginWeekOrDay)->count(), beginDays);
        QCOMPARE(List(dlg, IdCityList::BeginWeekOrDay)->currentText(), QString::number(beginDay));

        // Saving the facts alone rewrites the record with its rule as it was, byte for byte.
        Click(dlg, IdCityList::ActivateModify);
        // Ticking the box changes what may be edited, but it must not refill the day list or lose
        // the selected day. Otherwise the save that follows would write another rule than the one
        // read.
        QCOMPARE(List(dlg, IdCityList::BeginWeekOrDay)->count(), beginDays);
        Control<QPlainTextEdit>(&dlg, IdCityList::Facts)->setPlainText(QStringLiteral("Tel 34 91"));
        Click(dlg, IdCityList::Save);
        QCOMPARE(boxes.Count(), 0);
        CityRecord expected = rec;
        SetFieldText(expected.szFacts, "Tel 34 91");
        // The expected record is the one first written with its facts replaced, and the comparison
        // runs over the whole structure. So a day stored one too high, or a byte changed in a
        // field that nobody edited, makes the test fail.
        const CityRecord saved = ReadCityRecords(CityPath()).records.at(0);
        QVERIFY(std::memcmp(&saved, &expected, sizeof expected) == 0);
        // So does Cancel after the box was ticked.
        Click(dlg, IdCityList::ActivateModify);
        Click(dlg, IdCityList::Cancel);
        QCOMPARE(List(dlg, IdCityList::BeginWeekOrDay)->count(), beginDays);
        QCOMPARE(List(dlg, IdCityList::BeginWeekOrDay)->currentText(), QString::number(beginDay));
    }

    void aDayThatIsNoDayOfItsMonthIsKeptUntilTheUserChoosesOne()
    {
        // Day 30 of February is no day of its list: nothing is selected, and a save of another
        // field keeps the stored day.
        WriteCities({WithSpecificDates(City("Avila", "Spain", 1, 0, true), 1, 30, 9, 31)}, CityPath());
        BoxRecorder boxes;
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        QCOMPARE(List(dlg, IdCityList::BeginWeekOrDay)->count(), 28);
        // Stored day 29 stands for day 30, and February's list ends at row 27, so no row matches
        // and the index is -1. That -1 only describes the list. It is not yet a value to be
        // written to the file.
        QCOMPARE(List(dlg, IdCityList::BeginWeekOrDay)->currentIndex(), -1);
        Click(dlg, IdCityList::ActivateModify);
        Type(dlg, IdCityList::Country, "Espana");
        Click(dlg, IdCityList::Save);
        QCOMPARE(boxes.Count(), 0);
        CityRecord saved = ReadCityRecords(CityPath()).records.at(0);
        QCOMPARE(int(saved.nBeginMonth), 1);
        // Only the country was edited, so the rule fields must come from the record as read, not
        // from the lists. Taking the day from the list would have stored -1 here in place of 29.
        QCOMPARE(int(saved.nBeginWeekOrDay), 29);

        // A change of the month list resizes the day list: day 30 fits March.
        Click(dlg, IdCityList::ActivateModify);
        Choose(dlg, IdCityList::BeginMonth, 2);
        QCOMPARE(List(dlg, IdCityList::BeginWeekOrDay)->count(), 31);
        // Row 29 is day 30, which exists in March but not in February. When the next line goes
        // back to February, the list shrinks from 31 to 28 items and the choice is dropped rather
        // than moved to day 28.
        Choose(dlg, IdCityList::BeginWeekOrDay, 29);
        Choose(dlg, IdCityList::BeginMonth, 1);
        QCOMPARE(List(dlg, IdCityList::BeginWeekOrDay)->count(), 28);
        QCOMPARE(List(dlg, IdCityList::BeginWeekOrDay)->currentIndex(), -1);
        // The end month does the same for the end day: 31 doesn't fit November.
        Choose(dlg, IdCityList::EndMonth, 10);
        QCOMPARE(List(dlg, IdCityList::EndWeekOrDay)->count(), 30);
        QCOMPARE(List(dlg, IdCityList::EndWeekOrDay)->currentIndex(), -1);
        Click(dlg, IdCityList::Save);
        saved = ReadCityRecords(CityPath()).records.at(0);
        QCOMPARE(int(saved.nBeginMonth), 1);
        // Here -1 does reach the file, unlike in the first save. The user has now changed the
        // month himself, so the day list, which has no selection, is what counts and the old day
        // is no longer kept. The end day behaves the same: 31 is lost when the month becomes
        // November, with 30 days.
        QCOMPARE(int(saved.nBeginWeekOrDay), -1);
        QCOMPARE(int(saved.nEndMonth), 10);
        QCOMPARE(int(saved.nEndWeekOrDay), -1);
    }

    void kindListPreparesTheRuleControls()
    {
        BoxRecorder boxes;
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        Click(dlg, IdCityList::NextCity);  // Bogota: no daylight saving
        QCOMPARE(List(dlg, IdCityList::DstKind)->currentIndex(), 0);
        for (int nId : kRuleLists)
            QCOMPARE(List(dlg, nId)->count(), 0);
        // A city without daylight saving still shows numbers in the rule's edits: 1 for the hour
        // and 0 for the hours gained. The empty database further down shows the same values, so
        // they are what the form shows when there is no rule.
        QCOMPARE(Shown(dlg, IdCityList::BeginHour), QStringLiteral("1"));
        QCOMPARE(Shown(dlg, IdCityList::DstHours), QStringLiteral("0"));

        // Ticking the box enables even the empty lists, and every number.
        Click(dlg, IdCityList::ActivateModify);
        for (int nId : kRuleLists)
            QVERIFY(List(dlg, nId)->isEnabled());
        for (int nId : {IdCityList::BeginHour, IdCityList::EndHour, IdCityList::DstHours})
            QVERIFY(!Edit(dlg, nId)->isReadOnly());

        // Kind 1 describes a day by its week and weekday. The lists were empty until now, so
        // choosing the kind has to fill them and also select usable values: April, October and am.
        Choose(dlg, IdCityList::DstKind, 1);
        QCOMPARE(Items(dlg, IdCityList::BeginWeekOrDay), QStringList({"1st", "2nd", "3rd", "4th", "5th", "last"}));
        QCOMPARE(Items(dlg, IdCityList::BeginWeekday).size(), 7);
        QCOMPARE(List(dlg, IdCityList::BeginMonth)->currentText(), QStringLiteral("Apr."));
        QCOMPARE(List(dlg, IdCityList::EndMonth)->currentText(), QStringLiteral("Oct."));
        QCOMPARE(List(dlg, IdCityList::BeginAmPm)->currentText(), QStringLiteral("am"));
        Choose(dlg, IdCityList::DstKind, 2);
        // Kind 2 uses fixed days, so the same list now holds day numbers in place of "1st" to
        // "last". The counts 30 and 31 are the lengths of April and October, the months selected
        // under the kind before. The weekday lists are emptied and disabled, as no weekday belongs
        // to a fixed date.
        QCOMPARE(List(dlg, IdCityList::BeginWeekOrDay)->count(), 30);
        QCOMPARE(List(dlg, IdCityList::EndWeekOrDay)->count(), 31);
        QCOMPARE(List(dlg, IdCityList::BeginWeekday)->count(), 0);
        QVERIFY(!List(dlg, IdCityList::BeginWeekday)->isEnabled());
        QVERIFY(!List(dlg, IdCityList::EndWeekday)->isEnabled());
        QVERIFY(List(dlg, IdCityList::BeginWeekOrDay)->isEnabled());

        // Cancel shows the record unchanged, in the browse state, and writes nothing.
        Type(dlg, IdCityList::Country, "Nowhere");
        const std::uintmax_t nBefore = FileSize(CityPath());
        Click(dlg, IdCityList::Cancel);
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeBrowse));
        QVERIFY(!Control<QCheckBox>(&dlg, IdCityList::ActivateModify)->isChecked());
        QCOMPARE(Shown(dlg, IdCityList::Country), QStringLiteral("Colombia"));
        QCOMPARE(List(dlg, IdCityList::DstKind)->currentIndex(), 0);
        QCOMPARE(List(dlg, IdCityList::BeginWeekOrDay)->count(), 0);
        QCOMPARE(FileCities(CityPath()), (std::vector<std::string>{"Avila", "Bogota", "Chicago", "Delhi"}));
        QCOMPARE(FileSize(CityPath()), nBefore);
        QCOMPARE(boxes.Count(), 0);
    }

    void steppingPastBothEndsKeepsTheRecord()
    {
        BoxRecorder boxes;
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        Click(dlg, IdCityList::PreviousCity);
        QCOMPARE(boxes.Count(), 1);
        // The texts are compared exactly, including the space after the line break here, which the
        // box for the last record does not have.
        QCOMPARE(boxes.Last().strText, QStringLiteral("This is the first one.\n No previous record!"));
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Warning"));
        QCOMPARE(boxes.Last().icon, MsgIcon::None);
        QCOMPARE(dlg.CurrentRecord(), 0);
        QCOMPARE(Shown(dlg, IdCityList::City), QStringLiteral("Avila"));
        // Three steps lead from record 0 to record 3, the last of four. The next click must bring
        // up the box and leave both the position and the fields alone, so that the step back lands
        // on record 2.
        for (int i = 0; i < 3; ++i)
            Click(dlg, IdCityList::NextCity);
        QCOMPARE(dlg.CurrentRecord(), 3);
        QCOMPARE(Shown(dlg, IdCityList::City), QStringLiteral("Delhi"));
        QCOMPARE(Shown(dlg, IdCityList::ZoneMinutes), QStringLiteral("30"));
        Click(dlg, IdCityList::NextCity);
        QCOMPARE(boxes.Count(), 2);
        QCOMPARE(boxes.Last().strText, QStringLiteral("This is last one.\nNo next record!"));
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Warning"));
        QCOMPARE(boxes.Last().icon, MsgIcon::None);
        QCOMPARE(dlg.CurrentRecord(), 3);
        QCOMPARE(Shown(dlg, IdCityList::City), QStringLiteral("Delhi"));
        Click(dlg, IdCityList::PreviousCity);
        QCOMPARE(dlg.CurrentRecord(), 2);
        QCOMPARE(Shown(dlg, IdCityList::City), QStringLiteral("Chicago"));
        // Chicago's rule is given by weeks, so the same list that shows a day number for Avila
        // shows "1st" and "last" here. Stepping between records has to refill it according to each
        // record's kind.
        QCOMPARE(List(dlg, IdCityList::BeginWeekOrDay)->currentText(), QStringLiteral("1st"));
        QCOMPARE(List(dlg, IdCityList::EndWeekOrDay)->currentText(), QStringLiteral("last"));
        QCOMPARE(List(dlg, IdCityList::EndMonth)->currentText(), QStringLiteral("Oct."));
    }

    void browseCitiesJumpsToTheChosenCity()
    {
        BoxRecorder boxes;
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        // This must be arranged before the click. BrowseCities runs the picker as a modal dialog,
        // so the Click call does not return until the picker is closed, and the function given
        // here is what selects the city and closes it.
        WhenModal<CSelectCityDlg>(
            [](CSelectCityDlg* pPicker) {
                CSimpleComboBox* pCities = pPicker->CityList();
                pCities->SetCurSel(pCities->FindStringExact(QStringLiteral("Chicago")));
                pPicker->accept();
            },
            &dlg);
        Click(dlg, IdCityList::BrowseCities);
        // The picker yields a city, and the dialog has to turn it into a position in the file:
        // Chicago is record 2 there, wherever it stood in the picker's list.
        QCOMPARE(dlg.CurrentRecord(), 2);
        QCOMPARE(Shown(dlg, IdCityList::City), QStringLiteral("Chicago"));

        // A picker ended otherwise changes nothing.
        WhenModal<CSelectCityDlg>([](CSelectCityDlg* pPicker) { pPicker->reject(); }, &dlg);
        Click(dlg, IdCityList::BrowseCities);
        QCOMPARE(dlg.CurrentRecord(), 2);
    }

    void deleteMakesTheNextRecordCurrent_data()
    {
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<int>("current");
        // A deletion fills the gap with the last record and shortens the file by one. Without
        // Avila, Delhi moves to position 0, while Bogota and Chicago stay at 1 and 2. The record
        // to show is the one that followed the deleted one, Bogota, so the position becomes 1.
        QTest::newRow("first of four") << 0 << QStringList{"Delhi", "Bogota", "Chicago"} << 1;
        QTest::newRow("second of four") << 1 << QStringList{"Avila", "Delhi", "Chicago"} << 2;
        // Here the following record is Delhi itself, which has just been moved into the gap, so
        // the position stays 2. In the row below there is no following record, so the dialog falls
        // back to the new last one, Chicago, also at 2.
        QTest::newRow("second to last") << 2 << QStringList{"Avila", "Bogota", "Delhi"} << 2;
        QTest::newRow("last") << 3 << QStringList{"Avila", "Bogota", "Chicago"} << 2;
    }
    void deleteMakesTheNextRecordCurrent()
    {
        QFETCH(int, deleted);
        QFETCH(QStringList, file);
        QFETCH(int, current);
        const std::vector<CityRecord> cities = FourCities();
        ClockList clocks;
        // The clocks are added in the order of the file, so clock i belongs to record i. Deleting
        // a city is expected to mark its clock as not open without taking it out of the list. That
        // is why the check further down can still compare by index.
        for (const CityRecord& rec : cities)
            clocks.Append(MakeNewClock(rec, WestOffset{}));
        // Bogota's clock is the base, so the row that deletes the second record also covers the
        // removal of the base clock's city.
        clocks.SetBaseClock(1);
        BoxRecorder boxes(MsgResult::Yes);
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        for (int i = 0; i < deleted; ++i)
            Click(dlg, IdCityList::NextCity);

        // No keeps everything.
        Click(dlg, IdCityList::ActivateModify);
        boxes.Answer(MsgResult::No);
        Click(dlg, IdCityList::Delete);
        QCOMPARE(FileCities(CityPath()).size(), std::size_t(4));
        // The recorder gives the same answer to each question until told otherwise. Delete is
        // pressed again without ticking the box first, because a refused deletion leaves the
        // dialog ready for editing.
        boxes.Answer(MsgResult::Yes);
        Click(dlg, IdCityList::Delete);
        QCOMPARE(boxes.Last().strText, QStringLiteral("Do you really want delete this city?"));
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Confirmation"));
        QCOMPARE(boxes.Last().icon, MsgIcon::Question);
        QCOMPARE(boxes.Last().buttons, MsgButtons::YesNo);

        std::vector<std::string> expected;
        for (const QString& name : file)
            expected.push_back(name.toStdString());
        QCOMPARE(FileCities(CityPath()), expected);
        QCOMPARE(dlg.CurrentRecord(), qint64(current));
        QCOMPARE(Shown(dlg, IdCityList::City), file.at(current));
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeBrowse));
        QVERIFY(!Control<QCheckBox>(&dlg, IdCityList::ActivateModify)->isChecked());
        // The deleted city's clock is no longer open; the others are.
        for (int i = 0; i < clocks.Count(); ++i)
            QCOMPARE(clocks.At(i).bOpen, i != deleted);

        // Saving after a deletion overwrites the shown record and no other.
        Click(dlg, IdCityList::ActivateModify);
        Type(dlg, IdCityList::Country, "Elsewhere");
        Click(dlg, IdCityList::Save);
        // Checks where the save went: after the first city is deleted, only record 1, Bogota, may
        // have the new country. A dialog that kept the old position 0 would have written over
        // Delhi, the record moved into the gap.
        const std::vector<CityRecord> after = ReadCityRecords(CityPath()).records;
        QCOMPARE(after.size(), std::size_t(3));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(QString::fromStdString(CityCountry(after[static_cast<std::size_t>(i)])) == "Elsewhere",
                     i == current);
    }

    void deletingTheOnlyCityLeavesAnEmptyForm()
    {
        WriteCities({City("Avila", "Spain", 1, 0, true)}, CityPath());
        BoxRecorder boxes(MsgResult::Yes);
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        Click(dlg, IdCityList::ActivateModify);
        Click(dlg, IdCityList::Delete);
        // The file is still there, with no record in it. The position becomes -1, which stands for
        // no current record, and the form goes back to its empty state.
        QCOMPARE(FileSize(CityPath()), std::uintmax_t(0));
        QCOMPARE(dlg.CurrentRecord(), qint64(-1));
        QCOMPARE(Shown(dlg, IdCityList::City), QString());
        QCOMPARE(List(dlg, IdCityList::DstKind)->currentText(), QStringLiteral("is not observed."));
    }

    void emptyDatabaseWritesNothingButAdd()
    {
        // Starts without any file at all, which is different from an empty one. The dialog has to
        // open without complaint and to treat the missing file as a database with no cities.
        QFile::remove(QString::fromStdString(CityPath()));
        BoxRecorder boxes(MsgResult::Yes);
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        // No empty database is made: the file appears with the first city added.
        QVERIFY(!QFile::exists(QString::fromStdString(CityPath())));
        QCOMPARE(dlg.CurrentRecord(), qint64(-1));
        QCOMPARE(boxes.Count(), 0);
        QCOMPARE(Shown(dlg, IdCityList::City), QString());
        QCOMPARE(Shown(dlg, IdCityList::ZoneHours), QStringLiteral("0"));
        QCOMPARE(Shown(dlg, IdCityList::BeginHour), QStringLiteral("1"));
        QCOMPARE(Shown(dlg, IdCityList::DstHours), QStringLiteral("0"));
        QCOMPARE(List(dlg, IdCityList::EarlierLater)->currentText(), QStringLiteral("earlier"));
        QCOMPARE(List(dlg, IdCityList::DstKind)->currentText(), QStringLiteral("is not observed."));
        for (int nId : kRuleLists)
            QCOMPARE(List(dlg, nId)->count(), 0);

        Click(dlg, IdCityList::NextCity);
        Click(dlg, IdCityList::PreviousCity);
        // On an empty database there is neither a previous nor a next record, so each of the two
        // clicks brings up a box of its own.
        QCOMPARE(boxes.Count(), 2);
        QCOMPARE(dlg.CurrentRecord(), qint64(-1));

        // No record to rewrite or delete: a box says so and the file stays empty.
        Click(dlg, IdCityList::ActivateModify);
        Type(dlg, IdCityList::City, "Nowhere");
        Click(dlg, IdCityList::Save);
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Warning"));
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("no city to modify")));
        Click(dlg, IdCityList::Delete);
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("no city to delete")));
        QVERIFY(!QFile::exists(QString::fromStdString(CityPath())));
        // Two boxes came from stepping, one from Save and one from Delete. So Delete does not ask
        // for confirmation when there is nothing to delete, although the recorder would have
        // answered Yes.
        QCOMPARE(boxes.Count(), 4);

        // Add still works.
        Click(dlg, IdCityList::Add);
        Type(dlg, IdCityList::City, "Nowhere");
        Type(dlg, IdCityList::Country, "Noland");
        Click(dlg, IdCityList::Save);
        QCOMPARE(FileCities(CityPath()), std::vector<std::string>{"Nowhere"});
        // The added city becomes the current record at once, here at position 0, and leaves the -1
        // of the empty database behind.
        QCOMPARE(dlg.CurrentRecord(), qint64(0));
        // The dialog goes on with the file it made.
        Click(dlg, IdCityList::ActivateModify);
        Click(dlg, IdCityList::Add);
        Type(dlg, IdCityList::City, "Elsewhere");
        Type(dlg, IdCityList::Country, "Noland");
        Click(dlg, IdCityList::Save);
        QCOMPARE(FileCities(CityPath()), (std::vector<std::string>{"Nowhere", "Elsewhere"}));
    }

    void aCityWhoseNameIsNotUtf8KeepsItsBytesWhenItsFactsAreSaved()
    {
        // The bytes FC and E4 stand for letters in Latin-1, but they do not form valid UTF-8 here.
        // Records with such names must survive an edit of another field.
        CityRecord zurich = City("Z\xfcrich", "Schweiz \xe4", 1, 0, true, "Alt");
        WriteCities({zurich, City("Bern", "Schweiz", 1, 0, true)}, CityPath());
        ClockList clocks;
        clocks.Append(MakeNewClock(zurich, WestOffset{}));
        BoxRecorder boxes(MsgResult::Yes);
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        // The field can show only the replacement character U+FFFD in place of the byte. Writing
        // the shown text back would put the three bytes EF BF BD where the single byte FC stood,
        // so a field that was not edited has to keep its stored bytes.
        QCOMPARE(Shown(dlg, IdCityList::City), QStringLiteral("Z\uFFFDrich"));
        Click(dlg, IdCityList::ActivateModify);
        Control<QPlainTextEdit>(&dlg, IdCityList::Facts)->setPlainText(QStringLiteral("Lake"));
        Click(dlg, IdCityList::Save);
        QCOMPARE(boxes.Count(), 0);
        const std::vector<CityRecord> after = ReadCityRecords(CityPath()).records;
        QCOMPARE(after.size(), std::size_t(2));
        // Only the facts changed: every other byte of the record is as it was read.
        CityRecord expected = zurich;
        SetFieldText(expected.szFacts, "Lake");
        QVERIFY(std::memcmp(&after[0], &expected, sizeof expected) == 0);
        // The city is still found by its bytes, so its clock would be opened at the next start.
        QVERIFY(FindCityRecord("Z\xfcrich", CityPath()).Found());
    }

    void anEditNotYetSavedIsKnownToTheEndOfTheSession()
    {
        BoxRecorder boxes(MsgResult::Yes);
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        QVERIFY(!dlg.HasUnsavedEdits());
        Click(dlg, IdCityList::ActivateModify);  // ticked, nothing changed yet
        QVERIFY(!dlg.HasUnsavedEdits());
        Type(dlg, IdCityList::Country, "Espana");
        QVERIFY(dlg.HasUnsavedEdits());
        // The application finds the dialog without being told about it by the test and lists it by
        // its window title. At this point the list must hold that one title, and after the save
        // nothing.
        QCOMPARE(CQvApp::DialogsWithUnsavedEdits(), QStringList{dlg.windowTitle()});
        Click(dlg, IdCityList::Save);
        QVERIFY(!dlg.HasUnsavedEdits());
        QVERIFY(CQvApp::DialogsWithUnsavedEdits().isEmpty());
        Click(dlg, IdCityList::ActivateModify);
        Click(dlg, IdCityList::Add);
        // Starting to add counts as an unsaved edit even before a letter is typed, unlike ticking
        // the box, which changes nothing by itself.
        QVERIFY2(dlg.HasUnsavedEdits(), "a city being added");
    }

    void aFailedDeleteLeavesTheFileAsItWasAndTheDialogOnIt_data()
    {
        // Delete writes a new file and then renames it over the old one. The rows let one step
        // fail at a time, in the order in which they happen. After any of them the old file must
        // still be there with all its bytes.
        QTest::addColumn<QString>("operation");
        QTest::newRow("write of the new file") << "write";
        QTest::newRow("its flush") << "flush";
        QTest::newRow("the rename over the old one") << "rename";
    }
    void aFailedDeleteLeavesTheFileAsItWasAndTheDialogOnIt()
    {
        QFETCH(QString, operation);
        const std::string before = FileBytes(CityPath());
        BoxRecorder boxes(MsgResult::Yes);
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        Click(dlg, IdCityList::ActivateModify);
        {
            // The fault ends with this block, so the second Delete further down runs undisturbed.
            // Fired makes sure that the failing step was really reached; without it the test could
            // not tell a handled failure from one that never happened.
            const IoFaults fault(operation.toStdString(), 1, EIO);
            Click(dlg, IdCityList::Delete);
            QVERIFY(fault.Fired());
        }
        // The first box is the question whether to delete, answered with Yes, and the second
        // reports the failure. It has to name the system's own reason, which is why its text is
        // compared with that of strerror.
        QCOMPARE(boxes.Count(), 2);
        QVERIFY2(boxes.Last().strText.contains(QStringLiteral("could not be deleted")),
                 qPrintable(boxes.Last().strText));
        QVERIFY2(boxes.Last().strText.contains(QString::fromLocal8Bit(std::strerror(EIO))),
                 qPrintable(boxes.Last().strText));
        QVERIFY(FileBytes(CityPath()) == before);
        QCOMPARE(dlg.CurrentRecord(), qint64(0));
        QCOMPARE(Shown(dlg, IdCityList::City), QStringLiteral("Avila"));
        // The same Delete succeeds afterwards, and the dialog reads the new file.
        Click(dlg, IdCityList::Delete);
        QCOMPARE(FileCities(CityPath()), (std::vector<std::string>{"Delhi", "Bogota", "Chicago"}));
        QCOMPARE(Shown(dlg, IdCityList::City), QStringLiteral("Bogota"));
        Click(dlg, IdCityList::NextCity);
        QCOMPARE(Shown(dlg, IdCityList::City), QStringLiteral("Chicago"));
    }

    void anAddWhoseCutAfterwardsFailsIsToldAsAddedAndNotRepeated()
    {
        BoxRecorder boxes(MsgResult::Yes);
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        Click(dlg, IdCityList::NextCity);
        Click(dlg, IdCityList::ActivateModify);
        Click(dlg, IdCityList::Add);
        // Only the name is typed, because the answer Yes has copied the remaining fields, the
        // country included, from Bogota, the record shown before.
        Type(dlg, IdCityList::City, "Cali");
        const int nBoxes = boxes.Count();
        {
            // By the time the cut is tried, the new record is already whole in the file. Treating
            // its failure as a failed save would leave the dialog in the adding state, and a
            // second Save would then append Cali once more.
            const IoFaults fault("truncate", 1, EIO);
            Click(dlg, IdCityList::Save);
            QVERIFY(fault.Fired());
        }
        // The record is in the file: no box says otherwise, and the dialog shows it as saved.
        QCOMPARE(boxes.Count(), nBoxes);
        QCOMPARE(FileCities(CityPath()), (std::vector<std::string>{"Avila", "Bogota", "Chicago", "Delhi", "Cali"}));
        QCOMPARE(dlg.CurrentRecord(), qint64(4));
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeBrowse));
        // Saving again writes the city in its place, not a second time.
        Click(dlg, IdCityList::ActivateModify);
        Click(dlg, IdCityList::Save);
        // The list is the same as after the first save: the dialog has taken record 4 as its
        // current one, so this save overwrites it in place.
        QCOMPARE(FileCities(CityPath()), (std::vector<std::string>{"Avila", "Bogota", "Chicago", "Delhi", "Cali"}));
    }

    void aDeleteWhoseReopenFailsIsToldAsDoneAndTheReopenFailureToo()
    {
        BoxRecorder boxes(MsgResult::Yes);
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        Click(dlg, IdCityList::ActivateModify);
        {
            // The rename puts a new file in the place of the old one, so the dialog has to open
            // the path again after a deletion. EMFILE is the error for too many open files. It
            // strikes when the deletion is already done, so the message must not say that the
            // deletion failed.
            const IoFaults fault("open", 1, EMFILE);
            Click(dlg, IdCityList::Delete);
            QVERIFY(fault.Fired());
        }
        QCOMPARE(FileCities(CityPath()), (std::vector<std::string>{"Delhi", "Bogota", "Chicago"}));
        QCOMPARE(boxes.Count(), 2);
        QVERIFY2(boxes.Last().strText.startsWith(QString::fromUtf8(kCityDeletedNotReopened)),
                 qPrintable(boxes.Last().strText));
        QVERIFY2(boxes.Last().strText.contains(QString::fromLocal8Bit(std::strerror(EMFILE))),
                 qPrintable(boxes.Last().strText));
        // The form still moves on to the next city, Bogota, as after an undisturbed deletion,
        // although the file could not be opened again.
        QCOMPARE(Shown(dlg, IdCityList::City), QStringLiteral("Bogota"));
        // No further change is written through the closed file.
        const std::string after = FileBytes(CityPath());
        Click(dlg, IdCityList::Delete);
        QVERIFY(FileBytes(CityPath()) == after);
    }

    void addAnsweredNoRefusesTheEmptiedNumbers()
    {
        BoxRecorder boxes(MsgResult::No);
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        Click(dlg, IdCityList::ActivateModify);
        Click(dlg, IdCityList::Add);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText, QStringLiteral("Do you want to copy the fields\nfrom the current record?"));
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Copy from"));
        QCOMPARE(boxes.Last().icon, MsgIcon::Question);
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeAdd));
        // The answer No empties the text fields, while the facts get a line to be filled in. The
        // numbers are left empty rather than 0, so that the user has to enter them.
        for (int nId : {IdCityList::City, IdCityList::Country, IdCityList::ZoneHours, IdCityList::ZoneMinutes,
                        IdCityList::BeginHour, IdCityList::EndHour, IdCityList::DstHours})
            QCOMPARE(Shown(dlg, nId), QString());
        QCOMPARE(Control<QPlainTextEdit>(&dlg, IdCityList::Facts)->toPlainText(),
                 QStringLiteral("Telephone (country/city) :"));
        QCOMPARE(List(dlg, IdCityList::DstKind)->currentIndex(), 2);  // the lists keep their selections
        QVERIFY(!Control<QPushButton>(&dlg, IdCityList::Delete)->isEnabled());
        QVERIFY(!Control<QPushButton>(&dlg, IdCityList::Modify)->isEnabled());
        QCOMPARE(dlg.focusWidget(), Edit(dlg, IdCityList::City));

        // A second Add does nothing while adding.
        Click(dlg, IdCityList::Add);
        QCOMPARE(boxes.Count(), 1);

        const std::uintmax_t nBefore = FileSize(CityPath());
        Click(dlg, IdCityList::Save);
        // The copy question was the first box and this is the second. Several numbers are empty,
        // but only one is reported, and the caption says which. The focus goes to that same field,
        // so the user can type the number at once.
        QCOMPARE(boxes.Count(), 2);
        QCOMPARE(boxes.Last().strText, QStringLiteral("Please enter an integer."));
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Quorvel - Ends at, hour"));
        QCOMPARE(boxes.Last().icon, MsgIcon::None);
        QCOMPARE(dlg.focusWidget(), Edit(dlg, IdCityList::EndHour));  // the end hour, tested first
        QCOMPARE(FileSize(CityPath()), nBefore);
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeAdd));
    }

    void addChecksTheCityThenTheCountry()
    {
        BoxRecorder boxes(MsgResult::Yes);
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        Click(dlg, IdCityList::NextCity);
        Click(dlg, IdCityList::ActivateModify);
        Click(dlg, IdCityList::Add);  // copies Bogota's fields but its name
        QCOMPARE(Shown(dlg, IdCityList::City), QString());
        QCOMPARE(Shown(dlg, IdCityList::Country), QStringLiteral("Colombia"));
        // Both names are now empty, so the box that follows shows the order of the checks: the
        // city is reported first, and the country only after the city has been filled in.
        Type(dlg, IdCityList::Country, "");
        Click(dlg, IdCityList::Save);
        QCOMPARE(boxes.Last().strText, QStringLiteral("You didn't enter the city name!"));
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Warning"));
        QCOMPARE(boxes.Last().icon, MsgIcon::None);
        QCOMPARE(dlg.focusWidget(), Edit(dlg, IdCityList::City));
        Type(dlg, IdCityList::City, "Cali");
        Click(dlg, IdCityList::Save);
        QCOMPARE(boxes.Last().strText, QStringLiteral("You didn't enter the country name!"));
        QCOMPARE(dlg.focusWidget(), Edit(dlg, IdCityList::Country));
        QCOMPARE(FileCities(CityPath()).size(), std::size_t(4));
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeAdd));

        Type(dlg, IdCityList::Country, "Colombia");
        Click(dlg, IdCityList::Save);
        QCOMPARE(FileCities(CityPath()), (std::vector<std::string>{"Avila", "Bogota", "Chicago", "Delhi", "Cali"}));
        QCOMPARE(dlg.CurrentRecord(), qint64(4));
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeBrowse));
        QCOMPARE(Shown(dlg, IdCityList::City), QStringLiteral("Cali"));
        // Read from the end of the file, where an added city goes. Its zone and kind were never
        // typed: 5 hours, earlier and no daylight saving are Bogota's values, taken over by the
        // copy.
        const CityRecord added = ReadCityRecords(CityPath()).records.at(4);
        QCOMPARE(int(added.nZoneHours), 5);
        QCOMPARE(int(added.nEarlierLater), 0);
        QCOMPARE(int(added.nDstKind), 0);
    }

    // The city field holds 25 bytes of UTF-8: 8 Japanese letters (24 bytes) are saved whole, 9
    // (27) are refused with a message that says bytes are counted.
    void japaneseNamesAreCountedInBytesAndSavedWhole()
    {
        BoxRecorder boxes(MsgResult::Yes);
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        Click(dlg, IdCityList::NextCity);
        Click(dlg, IdCityList::ActivateModify);
        Click(dlg, IdCityList::Add);  // copies Bogota's fields but its name
        Type(dlg, IdCityList::City, QStringLiteral("東京都千代田区丸の"));
        Click(dlg, IdCityList::Save);
        // A cut at 25 bytes would split the ninth letter, because eight letters take 24 bytes and
        // each one takes three. So the text is refused as a whole, and the message gives its real
        // length.
        QCOMPARE(boxes.Last().strText,
                 QStringLiteral("Please enter no more than 25 bytes. Letters beyond plain English take 2 to 4 bytes "
                                "each (a Japanese or Chinese letter 3), and this text takes 27."));
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeAdd));
        QCOMPARE(FileCities(CityPath()).size(), std::size_t(4));
        Type(dlg, IdCityList::City, QStringLiteral("東京都千代田区丸"));
        Click(dlg, IdCityList::Save);
        QCOMPARE(FileCities(CityPath()).back(), std::string("東京都千代田区丸"));
        QCOMPARE(Shown(dlg, IdCityList::City), QStringLiteral("東京都千代田区丸"));
    }

    void modifyRefusesAnEmptyNameAndKeepsTextsWhole()
    {
        BoxRecorder boxes;
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        // The bytes are kept to prove below that neither refusal writes anything. Comparing sizes
        // would not be enough, since changing a record in place leaves the file as long as it was.
        const std::string before = FileBytes(CityPath());
        Click(dlg, IdCityList::ActivateModify);
        Click(dlg, IdCityList::Modify);
        QVERIFY(!Control<QPushButton>(&dlg, IdCityList::Add)->isEnabled());
        QVERIFY(!Control<QPushButton>(&dlg, IdCityList::Delete)->isEnabled());
        QCOMPARE(dlg.focusWidget(), Edit(dlg, IdCityList::City));
        Type(dlg, IdCityList::City, "");
        Click(dlg, IdCityList::Save);
        // Refused as Add refuses it: nothing written, still modifying, the focus on the name.
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText, QStringLiteral("You didn't enter the city name!"));
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Warning"));
        QVERIFY(FileBytes(CityPath()) == before);
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeModify));
        QCOMPARE(dlg.focusWidget(), Edit(dlg, IdCityList::City));

        // 24 letters and an "é" are 26 bytes: refused, not cut. "São Paulo" is stored whole.
        Type(dlg, IdCityList::City, QString(24, u'a') + QString::fromUtf8("\xC3\xA9"));
        Click(dlg, IdCityList::Save);
        // 24 letters of one byte each and an "é" of two make 26, one more than the field holds,
        // although the text is only 25 letters long. The limit is therefore checked on the encoded
        // text and not on the number of letters.
        QCOMPARE(boxes.Last().strText,
                 QStringLiteral("Please enter no more than 25 bytes. Letters beyond plain English take 2 to 4 bytes "
                                "each (a Japanese or Chinese letter 3), and this text takes 26."));
        QCOMPARE(boxes.Last().icon, MsgIcon::Warning);
        QVERIFY(FileBytes(CityPath()) == before);
        Type(dlg, IdCityList::City, QString::fromUtf8("S\xC3\xA3o Paulo"));
        Control<QPlainTextEdit>(&dlg, IdCityList::Facts)->setPlainText(QStringLiteral("Tel 55\nArea 11"));
        Click(dlg, IdCityList::Save);
        const CityRecord saved = ReadCityRecords(CityPath()).records.at(0);
        QCOMPARE(CityName(saved), std::string("S\xC3\xA3o Paulo"));
        // The edit separates lines with a single line feed, while the file stores a carriage
        // return and a line feed. The dialog converts on saving, so the expected text differs from
        // the one set above.
        QCOMPARE(CityFacts(saved), std::string("Tel 55\r\nArea 11"));
        QCOMPARE(Shown(dlg, IdCityList::City), QString::fromUtf8("S\xC3\xA3o Paulo"));
    }

    void savingACityMovesItsClock_data()
    {
        QTest::addColumn<bool>("base");
        QTest::newRow("the base clock's city") << true;
        QTest::newRow("another clock's city") << false;
    }
    void savingACityMovesItsClock()
    {
        QFETCH(bool, base);
        // Clocks of Bogota (5 h west) and Delhi (5 h 30 east); the base is one of them.
        const std::vector<CityRecord> cities = FourCities();
        ClockList clocks;
        // Offsets count hours west of Greenwich as positive. Bogota is therefore 5, 0, and Delhi,
        // which lies to the east, has both parts negative: -5, -30.
        clocks.Append(MakeNewClock(cities[1], WestOffset{5, 0}));
        clocks.Append(MakeNewClock(cities[3], WestOffset{-5, -30}));
        const int nBase = base ? 0 : 1;
        clocks.SetBaseClock(nBase);
        // The time is taken once and used for both calculations of Delhi's time, so the difference
        // between them can only come from the changed offset.
        const CLocalTime wall = CLocalTime::Now();
        const CLocalTime delhiBefore =
            CityLocalTime(wall, clocks.BaseHours(), clocks.BaseMinutes(), clocks.At(1).offset);

        BoxRecorder boxes;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        // What the clock windows hear: the list's notice that offsets moved.
        int nOffsetsChanged = 0;
        // Counts just one kind of notice and leaves other changes of the list out. The count must
        // rise by one for a save that moves a clock and stay the same for a city that has none.
        clocks.AddListener([&nOffsetsChanged](ClockChange change, int) {
            if (change == ClockChange::OffsetsChanged)
                ++nOffsetsChanged;
        });
        dlg.show();
        Click(dlg, IdCityList::NextCity);  // Bogota
        Click(dlg, IdCityList::ActivateModify);
        Type(dlg, IdCityList::ZoneHours, "7");
        Click(dlg, IdCityList::Save);
        QCOMPARE(boxes.Count(), 0);
        QCOMPARE(nOffsetsChanged, 1);
        // The clock of the saved city takes the new zone, and Delhi's own offset stays -5 in both
        // rows. The base hours follow only when Bogota is the base.
        QCOMPARE(int(clocks.At(0).offset.nHours), 7);
        QCOMPARE(int(clocks.At(1).offset.nHours), -5);
        QCOMPARE(int(clocks.BaseHours()), base ? 7 : -5);
        const CLocalTime delhiAfter =
            CityLocalTime(wall, clocks.BaseHours(), clocks.BaseMinutes(), clocks.At(1).offset);
        // The base city moved: every other clock shows another time at once.
        QCOMPARE(delhiAfter - delhiBefore, base ? 2 * 3600 : 0);

        // A city without a clock changes no clock.
        Click(dlg, IdCityList::NextCity);  // Chicago
        Click(dlg, IdCityList::ActivateModify);
        Type(dlg, IdCityList::ZoneHours, "8");
        Click(dlg, IdCityList::Save);
        QCOMPARE(nOffsetsChanged, 1);
    }

    void closeValidatesAndEscapeDoesNot()
    {
        // The zone edit accepts 0 to 13, so 14 is the first value above the range. It comes from
        // the file and not from typing, which shows that Close checks what is in the fields even
        // when the user has changed nothing.
        CityRecord bad = City("Avila", "Spain", 14, 0, true);  // a zone hour out of range
        WriteCities({bad}, CityPath());
        BoxRecorder boxes;
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        // The Escape key below is sent to the application's focus widget, so the window has to be
        // up before the test goes on.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        Click(dlg, IdCityList::Close);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText, QStringLiteral("Please enter an integer between 0 and 13."));
        QCOMPARE(boxes.Last().icon, MsgIcon::Warning);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.focusWidget(), Edit(dlg, IdCityList::ZoneHours));
        // The key goes to the zone field that was just refused and passes from there to the
        // dialog, which closes as rejected. The count of boxes stays 1, so the wrong number does
        // not hold the user in the dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(boxes.Count(), 1);
    }

    void closeWritesNothing()
    {
        BoxRecorder boxes;
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        const QByteArray before = [this] {
            QFile f(QString::fromStdString(CityPath()));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        Click(dlg, IdCityList::Close);
        QVERIFY(!dlg.isVisible());
        // Close ends the dialog as accepted, in contrast to Escape, although neither has written
        // anything.
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QFile f(QString::fromStdString(CityPath()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(boxes.Count(), 0);
    }

    void aFileThatCantBeOpenedIsReportedAndTheDialogStaysUsable()
    {
        QFile::remove(QString::fromStdString(CityPath()));
        // A directory takes the place of the file, so the path exists but cannot be opened for
        // writing. The system's text for that error, "Is a directory", has to appear in the box
        // together with the file's name.
        QVERIFY(QDir().mkdir(QString::fromStdString(CityPath())));
        BoxRecorder boxes(MsgResult::Yes);
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("cityinfo.dat")));
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("Is a directory")));
        QCOMPARE(dlg.CurrentRecord(), qint64(-1));
        Click(dlg, IdCityList::NextCity);
        QCOMPARE(boxes.Last().strText, QStringLiteral("This is last one.\nNo next record!"));
        Click(dlg, IdCityList::ActivateModify);
        Click(dlg, IdCityList::Add);
        Type(dlg, IdCityList::City, "Nowhere");
        Type(dlg, IdCityList::Country, "Noland");
        Click(dlg, IdCityList::Save);
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("cityinfo.dat")));
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("Is a directory")));
        // A failed Save keeps the dialog in the adding state, so what was typed is not lost. The
        // user can try again or leave with Cancel, which works without a file.
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeAdd));
        QCOMPARE(dlg.CurrentRecord(), qint64(-1));
        Click(dlg, IdCityList::Cancel);
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeBrowse));
    }

    void aReadFailureIsToldAndNothingIsWrittenOverTheFile_data()
    {
        QTest::addColumn<int>("failingRecord");
        QTest::addColumn<int>("error");  // 0: a short read
        // Eight rows: each of the four records fails once with an error from the system and once
        // by giving fewer bytes than asked for. Both must be treated as a failure and not as the
        // end of the file.
        for (int k = 0; k < 4; ++k) {
            QTest::addRow("input/output error at record %d", k) << k << EIO;
            QTest::addRow("short read at record %d", k) << k << 0;
        }
    }
    void aReadFailureIsToldAndNothingIsWrittenOverTheFile()
    {
        QFETCH(int, failingRecord);
        QFETCH(int, error);
        const std::string before = FileBytes(CityPath());
        // The fault is placed at the first byte of the chosen record: record k begins at k times
        // the size of a record. The guard is not put in a block of its own, so it lasts until the
        // test ends and also meets the later Save, Add and Delete.
        const ReadFaults faults(kCityFileName, failingRecord * static_cast<std::int64_t>(sizeof(CityRecord)), error);
        BoxRecorder boxes(MsgResult::Yes);
        ClockList clocks;
        for (const CityRecord& rec : FourCities())
            clocks.Append(MakeNewClock(rec, WestOffset{}));
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        QVERIFY(faults.Failed() > 0);
        // Checks the newest box for the given words and for the parts shared by all messages about
        // a failed read. A check that fails in here leaves only the lambda, and the test goes on.
        const auto toldTheFailure = [&boxes](const char* pWhat) {
            const QString text = boxes.Last().strText;
            QVERIFY2(text.contains(QString::fromUtf8(pWhat)), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("cityinfo.dat")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("read failed")), qPrintable(text));
            QCOMPARE(boxes.Last().icon, MsgIcon::Stop);
        };
        QCOMPARE(boxes.Count(), 1);
        toldTheFailure("could not be read whole");

        // The cities before the failure can be browsed; Next at the failure tells it.
        for (int i = 1; i < failingRecord; ++i)
            Click(dlg, IdCityList::NextCity);
        // With the failure at record 3, two steps lead to record 2, the last one that was read.
        // With the failure at record 0 the loop does not run and the position is -1, as nothing
        // could be read.
        QCOMPARE(dlg.CurrentRecord(), qint64(failingRecord - 1));
        Click(dlg, IdCityList::NextCity);
        QCOMPARE(boxes.Count(), 2);
        toldTheFailure("next city could not be read");
        // Looks through all boxes so far and not just the newest. Telling the user that this is
        // the last city would hide the cities that lie beyond the failure.
        QVERIFY(!boxes.Lines().join(u'\n').contains(QStringLiteral("This is last one.")));
        QCOMPARE(dlg.CurrentRecord(), qint64(failingRecord - 1));

        // Save, Add and Delete are refused with the same failure.
        Click(dlg, IdCityList::ActivateModify);
        // When record 0 itself fails, no city is shown, so there is nothing to modify or delete
        // and only Add is tried.
        if (failingRecord > 0) {
            Type(dlg, IdCityList::Country, "Elsewhere");
            Click(dlg, IdCityList::Save);
            toldTheFailure("could not be saved");
            QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeModify));
            // The refused Save has left the dialog modifying. Cancel brings it back to browsing
            // and unticks the box, so the box has to be ticked again before Delete can be used.
            Click(dlg, IdCityList::Cancel);
            Click(dlg, IdCityList::ActivateModify);
            Click(dlg, IdCityList::Delete);
            toldTheFailure("could not be deleted");
        }
        Click(dlg, IdCityList::Add);
        Type(dlg, IdCityList::City, "Cali");
        Type(dlg, IdCityList::Country, "Colombia");
        Click(dlg, IdCityList::Save);
        toldTheFailure("could not be added");
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeAdd));
        QVERIFY(FileBytes(CityPath()) == before);
        // No clock heard of a change.
        for (int i = 0; i < clocks.Count(); ++i)
            QVERIFY(clocks.At(i).bOpen);
    }

    void aFailedWriteIsReportedAndLeavesNoPieceBehind_data()
    {
        QTest::addColumn<int>("room");  // bytes that still fit after the four records
        // With no room, not even the first byte of the record is written. With 100 bytes a piece
        // of it gets into the file and has to be removed again, or the file would no longer hold a
        // whole number of records.
        QTest::newRow("no room") << 0;
        QTest::newRow("room for part of a record") << 100;
    }
    void aFailedWriteIsReportedAndLeavesNoPieceBehind()
    {
        QFETCH(int, room);
        BoxRecorder boxes(MsgResult::Yes);
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        const std::uintmax_t nBefore = FileSize(CityPath());
        Click(dlg, IdCityList::ActivateModify);
        Click(dlg, IdCityList::Add);
        Type(dlg, IdCityList::City, "Cali");
        {
            // The limit is the present size plus the room, and it is lifted at the end of the
            // block. The Save at the end of the test then finds space again without anything being
            // typed anew.
            FileSizeLimit limit(nBefore + static_cast<std::uintmax_t>(room));
            Click(dlg, IdCityList::Save);
        }
        QCOMPARE(boxes.Count(), 2);
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("cityinfo.dat")));
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("File too large")));
        // The file must be back at its old length in both rows. The dialog stays in the adding
        // state on record 0, which is what lets the same Save be repeated.
        QCOMPARE(FileSize(CityPath()), nBefore);
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeAdd));
        QCOMPARE(dlg.CurrentRecord(), qint64(0));
        // Once there is room again, the same Save succeeds.
        Click(dlg, IdCityList::Save);
        QCOMPARE(FileCities(CityPath()).back(), std::string("Cali"));
    }

    void everyFieldIsNamedForAScreenReader()
    {
        ClockList clocks;
        CCityListDlg dlg(clocks, m_pDir->Folder(), nullptr);
        QCOMPARE(Edit(dlg, IdCityList::City)->accessibleName(), QStringLiteral("City"));
        // The name joins the label in front of the group with the unit of the single field, since
        // "minutes" alone would not tell a listener which of the numbers is meant.
        QCOMPARE(Edit(dlg, IdCityList::ZoneMinutes)->accessibleName(), QStringLiteral("Time is, minutes"));
        QCOMPARE(List(dlg, IdCityList::BeginMonth)->accessibleName(), QStringLiteral("Begins in, month"));
        QCOMPARE(Control<QPlainTextEdit>(&dlg, IdCityList::Facts)->accessibleName(), QStringLiteral("Facts"));
        // The four names above are samples, and this loop covers the rest. It goes through the
        // child widgets at any depth and picks out the edits and lists, so a field added later
        // without a name makes the test fail and is reported by its object name.
        for (QWidget* pField : dlg.findChildren<QWidget*>()) {
            if (qobject_cast<QLineEdit*>(pField) || qobject_cast<QComboBox*>(pField) ||
                qobject_cast<QPlainTextEdit*>(pField))
                QVERIFY2(!pField->accessibleName().isEmpty(), qPrintable(pField->objectName()));
        }
        // Asks for the object that a screen reader would get and checks that the box is still
        // announced as a check box. The interface belongs to Qt and is not deleted here. It is
        // tested for null before its role is read.
        QAccessibleInterface* pCheck =
            QAccessible::queryAccessibleInterface(Control<QCheckBox>(&dlg, IdCityList::ActivateModify));
        QVERIFY(pCheck);
        QCOMPARE(pCheck->role(), QAccessible::CheckBox);
    }

private:
    // The test's city database, in its own working folder.
    std::string CityPath() const { return m_pDir->Folder().CityFile(); }

    // Holds the working folder of the running test, from init to cleanup. CityPath dereferences
    // it, so it may be called only in between.
    std::unique_ptr<WorkDir> m_pDir;
};

// Supplies main with an application object and runs the tests. The class is declared in a source
// file and not in a header, so the code that moc generates for its slots has to be included below,
// where the class is already known.
QTEST_MAIN(TestCityListDlg)
#include "test_citylistdlg.moc"

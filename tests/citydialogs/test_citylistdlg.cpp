#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <sys/resource.h>

#include "app/app.h"
#include "citydialogs/citylistdlg.h"
#include "citydialogs/selectcitydlg.h"
#include "platform/accessibility.h"
#include "platform/fonts.h"
#include "platform/simplecombo.h"
#include "resources/dlg_citylist.h"
#include "timemodel/clockrecord.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/iofaults.h"
#include "tests/support/cityfixture.h"

using namespace fixture;

namespace {

// Daylight saving on fixed days: from day nBeginDay of nBeginMonth (0 = January) to day
// nEndDay of nEndMonth.
CityRecord WithSpecificDates(CityRecord rec, int nBeginMonth, int nBeginDay, int nEndMonth, int nEndDay)
{
    rec.nDstKind = DstSpecificDates;
    rec.nBeginAmPm = 0, rec.nBeginHour = 2, rec.nBeginWeekOrDay = static_cast<std::int8_t>(nBeginDay - 1);
    rec.nBeginWeekday = -1, rec.nBeginMonth = static_cast<std::int8_t>(nBeginMonth);
    rec.nEndAmPm = 1, rec.nEndHour = 3, rec.nEndWeekOrDay = static_cast<std::int8_t>(nEndDay - 1);
    rec.nEndWeekday = -1, rec.nEndMonth = static_cast<std::int8_t>(nEndMonth);
    rec.nDstHours = 1;
    return rec;
}

// A, B, C, D: one of each daylight-saving kind.
std::vector<CityRecord> FourCities()
{
    return {
        WithSpecificDates(City("Avila", "Spain", 1, 0, true, "Tel 34"), 1, 28, 9, 31),
        City("Bogota", "Colombia", 5, 0, false),
        WithSummerTime(City("Chicago", "USA", 6, 0, false)),
        City("Delhi", "India", 5, 30, true),
    };
}

std::vector<std::string> FileCities()
{
    std::vector<std::string> names;
    for (const CityRecord& rec : ReadCityRecords(kCityFileName).records)
        names.push_back(CityName(rec));
    return names;
}

std::string FileBytes()
{
    std::ifstream in(kCityFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::uintmax_t FileSize()
{
    return std::filesystem::file_size(kCityFileName);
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
    QTest::mouseClick(Control<QAbstractButton>(&dlg, nId), Qt::LeftButton);
}

void Type(const QDialog& dlg, int nId, const QString& text)
{
    QLineEdit* pEdit = Edit(dlg, nId);
    pEdit->selectAll();
    QTest::keyClick(pEdit, Qt::Key_Delete);
    // Letters beyond ASCII come in as typed by an input method: inserted whole.
    for (const QChar c : text) {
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

constexpr int kRuleLists[] = {605, 606, 607, 608, 609, 610, 611, 612};


}  // namespace

class TestCityListDlg : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }
    void init()
    {
        m_pDir = std::make_unique<WorkDir>();
        SetNow(1995, 1, 10, 12, 0, 0);
        WriteCities(FourCities());
    }
    void cleanup()
    {
        CLocalTime::SetNowSource({});
        m_pDir.reset();
    }

    void opensOnTheFirstRecordInTheBrowseState()
    {
        BoxRecorder boxes;
        ClockList clocks;
        CCityListDlg dlg(clocks, nullptr);
        dlg.show();
        QCOMPARE(boxes.Count(), 0);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("City List Maintenance"));
        QCOMPARE(dlg.CurrentRecord(), 0);
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeBrowse));
        QCOMPARE(Shown(dlg, 601), QStringLiteral("Avila"));
        QCOMPARE(Shown(dlg, 602), QStringLiteral("Spain"));
        QCOMPARE(Shown(dlg, 603), QStringLiteral("1"));
        QCOMPARE(Shown(dlg, 626), QStringLiteral("0"));
        QCOMPARE(List(dlg, 604)->currentText(), QStringLiteral("later"));
        QCOMPARE(List(dlg, 137)->currentText(), QStringLiteral("begins and ends on specific dates."));
        QCOMPARE(Control<QPlainTextEdit>(&dlg, 614)->toPlainText(), QStringLiteral("Tel 34"));
        // A rule that begins in February: the day lists are those of April and October until
        // the month list changes; the record's days are selected in them.
        QCOMPARE(List(dlg, 606)->count(), 30);
        QCOMPARE(List(dlg, 610)->count(), 31);
        QCOMPARE(List(dlg, 606)->currentText(), QStringLiteral("28"));
        QCOMPARE(List(dlg, 610)->currentText(), QStringLiteral("31"));
        QCOMPARE(List(dlg, 608)->currentText(), QStringLiteral("Feb."));
        QCOMPARE(List(dlg, 609)->currentText(), QStringLiteral("pm"));
        QCOMPARE(List(dlg, 607)->count(), 0);
        QCOMPARE(List(dlg, 611)->count(), 0);
        // Browsing: a list that shows a choice is read-only but reachable; an empty one is greyed.
        for (int nId : kRuleLists)
            QVERIFY2(List(dlg, nId)->count() == 0 ? !List(dlg, nId)->isEnabled()
                                                  : List(dlg, nId)->isEnabled() && IsListReadOnly(List(dlg, nId)),
                     qPrintable(QString::number(nId)));
        QVERIFY(IsListReadOnly(List(dlg, 604)));
        QVERIFY(IsListReadOnly(List(dlg, 137)));
        for (int nId : {601, 602, 603, 626, 623, 624, 613})
            QVERIFY(Edit(dlg, nId)->isReadOnly());
        QVERIFY(Control<QPlainTextEdit>(&dlg, 614)->isReadOnly());
        for (int nId : {625, 619, 620, 622, 621})
            QVERIFY(!Control<QPushButton>(&dlg, nId)->isEnabled());
        for (int nId : {615, 616, 617, 1, 57669})
            QVERIFY(Control<QPushButton>(&dlg, nId)->isEnabled());
        QVERIFY(!Control<QCheckBox>(&dlg, 618)->isChecked());
    }

    void februaryDay30IsKeptUntilTheMonthListChanges()
    {
        BoxRecorder boxes;
        ClockList clocks;
        CCityListDlg dlg(clocks, nullptr);
        dlg.show();
        Click(dlg, 618);
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeModify));
        Choose(dlg, 606, 29);  // day 30, in February
        Click(dlg, 621);
        QCOMPARE(boxes.Count(), 0);
        CityRecord saved = ReadCityRecords(kCityFileName).records.at(0);
        QCOMPARE(int(saved.nBeginMonth), 1);
        QCOMPARE(int(saved.nBeginWeekOrDay), 29);

        // A change of the month list resizes the day list: day 30 fits March, not February.
        Click(dlg, 618);
        QCOMPARE(List(dlg, 606)->currentText(), QStringLiteral("30"));
        Choose(dlg, 608, 2);
        QCOMPARE(List(dlg, 606)->count(), 31);
        QCOMPARE(List(dlg, 606)->currentText(), QStringLiteral("30"));
        Choose(dlg, 608, 1);
        QCOMPARE(List(dlg, 606)->count(), 28);
        QCOMPARE(List(dlg, 606)->currentIndex(), -1);
        // The end month does the same for the end day: 31 doesn't fit November.
        Choose(dlg, 612, 10);
        QCOMPARE(List(dlg, 610)->count(), 30);
        QCOMPARE(List(dlg, 610)->currentIndex(), -1);
        Click(dlg, 621);
        saved = ReadCityRecords(kCityFileName).records.at(0);
        QCOMPARE(int(saved.nBeginMonth), 1);
        QCOMPARE(int(saved.nBeginWeekOrDay), -1);
        QCOMPARE(int(saved.nEndMonth), 10);
        QCOMPARE(int(saved.nEndWeekOrDay), -1);
    }

    void kindListPreparesTheRuleControls()
    {
        BoxRecorder boxes;
        ClockList clocks;
        CCityListDlg dlg(clocks, nullptr);
        dlg.show();
        Click(dlg, 617);  // Bogota: no daylight saving
        QCOMPARE(List(dlg, 137)->currentIndex(), 0);
        for (int nId : kRuleLists)
            QCOMPARE(List(dlg, nId)->count(), 0);
        QCOMPARE(Shown(dlg, 623), QStringLiteral("1"));
        QCOMPARE(Shown(dlg, 613), QStringLiteral("0"));

        // Ticking the box enables even the empty lists, and every number.
        Click(dlg, 618);
        for (int nId : kRuleLists)
            QVERIFY(List(dlg, nId)->isEnabled());
        for (int nId : {623, 624, 613})
            QVERIFY(!Edit(dlg, nId)->isReadOnly());

        Choose(dlg, 137, 1);
        QCOMPARE(Items(dlg, 606), QStringList({"1st", "2nd", "3rd", "4th", "5th", "last"}));
        QCOMPARE(Items(dlg, 607).size(), 7);
        QCOMPARE(List(dlg, 608)->currentText(), QStringLiteral("Apr."));
        QCOMPARE(List(dlg, 612)->currentText(), QStringLiteral("Oct."));
        QCOMPARE(List(dlg, 605)->currentText(), QStringLiteral("am"));
        Choose(dlg, 137, 2);
        QCOMPARE(List(dlg, 606)->count(), 30);
        QCOMPARE(List(dlg, 610)->count(), 31);
        QCOMPARE(List(dlg, 607)->count(), 0);
        QVERIFY(!List(dlg, 607)->isEnabled());
        QVERIFY(!List(dlg, 611)->isEnabled());
        QVERIFY(List(dlg, 606)->isEnabled());

        // Cancel shows the record unchanged, in the browse state, and writes nothing.
        Type(dlg, 602, "Nowhere");
        const std::uintmax_t nBefore = FileSize();
        Click(dlg, 622);
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeBrowse));
        QVERIFY(!Control<QCheckBox>(&dlg, 618)->isChecked());
        QCOMPARE(Shown(dlg, 602), QStringLiteral("Colombia"));
        QCOMPARE(List(dlg, 137)->currentIndex(), 0);
        QCOMPARE(List(dlg, 606)->count(), 0);
        QCOMPARE(FileCities(), (std::vector<std::string>{"Avila", "Bogota", "Chicago", "Delhi"}));
        QCOMPARE(FileSize(), nBefore);
        QCOMPARE(boxes.Count(), 0);
    }

    void steppingPastBothEndsKeepsTheRecord()
    {
        BoxRecorder boxes;
        ClockList clocks;
        CCityListDlg dlg(clocks, nullptr);
        dlg.show();
        Click(dlg, 616);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText, QStringLiteral("This is the first one.\n No previous record!"));
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Warning"));
        QCOMPARE(boxes.Last().icon, MsgIcon::None);
        QCOMPARE(dlg.CurrentRecord(), 0);
        QCOMPARE(Shown(dlg, 601), QStringLiteral("Avila"));
        for (int i = 0; i < 3; ++i)
            Click(dlg, 617);
        QCOMPARE(dlg.CurrentRecord(), 3);
        QCOMPARE(Shown(dlg, 601), QStringLiteral("Delhi"));
        QCOMPARE(Shown(dlg, 626), QStringLiteral("30"));
        Click(dlg, 617);
        QCOMPARE(boxes.Count(), 2);
        QCOMPARE(boxes.Last().strText, QStringLiteral("This is last one.\nNo next record!"));
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Warning"));
        QCOMPARE(boxes.Last().icon, MsgIcon::None);
        QCOMPARE(dlg.CurrentRecord(), 3);
        QCOMPARE(Shown(dlg, 601), QStringLiteral("Delhi"));
        Click(dlg, 616);
        QCOMPARE(dlg.CurrentRecord(), 2);
        QCOMPARE(Shown(dlg, 601), QStringLiteral("Chicago"));
        QCOMPARE(List(dlg, 606)->currentText(), QStringLiteral("1st"));
        QCOMPARE(List(dlg, 610)->currentText(), QStringLiteral("last"));
        QCOMPARE(List(dlg, 612)->currentText(), QStringLiteral("Oct."));
    }

    void browseCitiesJumpsToTheChosenCity()
    {
        BoxRecorder boxes;
        ClockList clocks;
        CCityListDlg dlg(clocks, nullptr);
        dlg.show();
        WhenModal<CSelectCityDlg>(
            [](CSelectCityDlg* pPicker) {
                CSimpleComboBox* pCities = pPicker->CityList();
                pCities->SetCurSel(pCities->FindStringExact(QStringLiteral("Chicago")));
                pPicker->accept();
            },
            &dlg);
        Click(dlg, 615);
        QCOMPARE(dlg.CurrentRecord(), 2);
        QCOMPARE(Shown(dlg, 601), QStringLiteral("Chicago"));

        // A picker ended otherwise changes nothing.
        WhenModal<CSelectCityDlg>([](CSelectCityDlg* pPicker) { pPicker->reject(); }, &dlg);
        Click(dlg, 615);
        QCOMPARE(dlg.CurrentRecord(), 2);
    }

    void deleteMakesTheNextRecordCurrent_data()
    {
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<int>("current");
        QTest::newRow("first of four") << 0 << QStringList{"Delhi", "Bogota", "Chicago"} << 1;
        QTest::newRow("second of four") << 1 << QStringList{"Avila", "Delhi", "Chicago"} << 2;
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
        for (const CityRecord& rec : cities)
            clocks.Append(MakeNewClockRecord(rec, ClockOffset{}));
        clocks.At(1).bBase = 1;
        BoxRecorder boxes(MsgResult::Yes);
        CCityListDlg dlg(clocks, nullptr);
        dlg.show();
        for (int i = 0; i < deleted; ++i)
            Click(dlg, 617);

        // No keeps everything.
        Click(dlg, 618);
        boxes.Answer(MsgResult::No);
        Click(dlg, 620);
        QCOMPARE(FileCities().size(), std::size_t(4));
        boxes.Answer(MsgResult::Yes);
        Click(dlg, 620);
        QCOMPARE(boxes.Last().strText, QStringLiteral("Do you really want delete this city?"));
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Confirmation"));
        QCOMPARE(boxes.Last().icon, MsgIcon::Question);
        QCOMPARE(boxes.Last().buttons, MsgButtons::YesNo);

        std::vector<std::string> expected;
        for (const QString& name : file)
            expected.push_back(name.toStdString());
        QCOMPARE(FileCities(), expected);
        QCOMPARE(dlg.CurrentRecord(), qint64(current));
        QCOMPARE(Shown(dlg, 601), file.at(current));
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeBrowse));
        QVERIFY(!Control<QCheckBox>(&dlg, 618)->isChecked());
        // The deleted city's clock is no longer open; the others are.
        for (int i = 0; i < clocks.Count(); ++i)
            QCOMPARE(clocks.At(i).bOpen, std::uint16_t(i == deleted ? 0 : 1));

        // Saving after a deletion overwrites the shown record and no other.
        Click(dlg, 618);
        Type(dlg, 602, "Elsewhere");
        Click(dlg, 621);
        const std::vector<CityRecord> after = ReadCityRecords(kCityFileName).records;
        QCOMPARE(after.size(), std::size_t(3));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(QString::fromStdString(CityCountry(after[static_cast<std::size_t>(i)])) == "Elsewhere",
                     i == current);
    }

    void deletingTheOnlyCityLeavesAnEmptyForm()
    {
        WriteCities({City("Avila", "Spain", 1, 0, true)});
        BoxRecorder boxes(MsgResult::Yes);
        ClockList clocks;
        CCityListDlg dlg(clocks, nullptr);
        dlg.show();
        Click(dlg, 618);
        Click(dlg, 620);
        QCOMPARE(FileSize(), std::uintmax_t(0));
        QCOMPARE(dlg.CurrentRecord(), qint64(-1));
        QCOMPARE(Shown(dlg, 601), QString());
        QCOMPARE(List(dlg, 137)->currentText(), QStringLiteral("is not observed."));
    }

    void emptyDatabaseWritesNothingButAdd()
    {
        QFile::remove(QString::fromUtf8(kCityFileName));
        BoxRecorder boxes(MsgResult::Yes);
        ClockList clocks;
        CCityListDlg dlg(clocks, nullptr);
        dlg.show();
        // No empty database is made: the file appears with the first city added.
        QVERIFY(!QFile::exists(QString::fromUtf8(kCityFileName)));
        QCOMPARE(dlg.CurrentRecord(), qint64(-1));
        QCOMPARE(boxes.Count(), 0);
        QCOMPARE(Shown(dlg, 601), QString());
        QCOMPARE(Shown(dlg, 603), QStringLiteral("0"));
        QCOMPARE(Shown(dlg, 623), QStringLiteral("1"));
        QCOMPARE(Shown(dlg, 613), QStringLiteral("0"));
        QCOMPARE(List(dlg, 604)->currentText(), QStringLiteral("earlier"));
        QCOMPARE(List(dlg, 137)->currentText(), QStringLiteral("is not observed."));
        for (int nId : kRuleLists)
            QCOMPARE(List(dlg, nId)->count(), 0);

        Click(dlg, 617);
        Click(dlg, 616);
        QCOMPARE(boxes.Count(), 2);
        QCOMPARE(dlg.CurrentRecord(), qint64(-1));

        // No record to rewrite or delete: a box says so and the file stays empty.
        Click(dlg, 618);
        Type(dlg, 601, "Nowhere");
        Click(dlg, 621);
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Warning"));
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("no city to modify")));
        Click(dlg, 620);
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("no city to delete")));
        QVERIFY(!QFile::exists(QString::fromUtf8(kCityFileName)));
        QCOMPARE(boxes.Count(), 4);

        // Add still works.
        Click(dlg, 619);
        Type(dlg, 601, "Nowhere");
        Type(dlg, 602, "Noland");
        Click(dlg, 621);
        QCOMPARE(FileCities(), std::vector<std::string>{"Nowhere"});
        QCOMPARE(dlg.CurrentRecord(), qint64(0));
        // The dialog goes on with the file it made.
        Click(dlg, 618);
        Click(dlg, 619);
        Type(dlg, 601, "Elsewhere");
        Type(dlg, 602, "Noland");
        Click(dlg, 621);
        QCOMPARE(FileCities(), (std::vector<std::string>{"Nowhere", "Elsewhere"}));
    }

    void aCityWhoseNameIsNotUtf8KeepsItsBytesWhenItsFactsAreSaved()
    {
        CityRecord zurich = City("Z\xfcrich", "Schweiz \xe4", 1, 0, true, "Alt");
        WriteCities({zurich, City("Bern", "Schweiz", 1, 0, true)});
        ClockList clocks;
        clocks.Append(MakeNewClockRecord(zurich, ClockOffset{}));
        BoxRecorder boxes(MsgResult::Yes);
        CCityListDlg dlg(clocks, nullptr);
        dlg.show();
        QCOMPARE(Shown(dlg, 601), QStringLiteral("Z\uFFFDrich"));
        Click(dlg, 618);
        Control<QPlainTextEdit>(&dlg, 614)->setPlainText(QStringLiteral("Lake"));
        Click(dlg, 621);
        QCOMPARE(boxes.Count(), 0);
        const std::vector<CityRecord> after = ReadCityRecords(kCityFileName).records;
        QCOMPARE(after.size(), std::size_t(2));
        // Only the facts changed: every other byte of the record is as it was read.
        CityRecord expected = zurich;
        SetFieldText(expected.szFacts, "Lake");
        QVERIFY(std::memcmp(&after[0], &expected, sizeof expected) == 0);
        // The city is still found by its bytes, so its clock would be opened at the next start.
        QVERIFY(FindCityRecord("Z\xfcrich", kCityFileName).Found());
    }

    void anEditNotYetSavedIsKnownToTheEndOfTheSession()
    {
        BoxRecorder boxes(MsgResult::Yes);
        ClockList clocks;
        CCityListDlg dlg(clocks, nullptr);
        dlg.show();
        QVERIFY(!dlg.HasUnsavedEdits());
        Click(dlg, 618);  // ticked, nothing changed yet
        QVERIFY(!dlg.HasUnsavedEdits());
        Type(dlg, 602, "Espana");
        QVERIFY(dlg.HasUnsavedEdits());
        QCOMPARE(CQvApp::DialogsWithUnsavedEdits(), QStringList{dlg.windowTitle()});
        Click(dlg, 621);
        QVERIFY(!dlg.HasUnsavedEdits());
        QVERIFY(CQvApp::DialogsWithUnsavedEdits().isEmpty());
        Click(dlg, 618);
        Click(dlg, 619);
        QVERIFY2(dlg.HasUnsavedEdits(), "a city being added");
    }

    void aFailedDeleteLeavesTheFileAsItWasAndTheDialogOnIt_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("write of the new file") << "write";
        QTest::newRow("its flush") << "flush";
        QTest::newRow("the rename over the old one") << "rename";
    }
    void aFailedDeleteLeavesTheFileAsItWasAndTheDialogOnIt()
    {
        QFETCH(QString, operation);
        const std::string before = FileBytes();
        BoxRecorder boxes(MsgResult::Yes);
        ClockList clocks;
        CCityListDlg dlg(clocks, nullptr);
        dlg.show();
        Click(dlg, 618);
        {
            const IoFaults fault(operation.toStdString(), 1, EIO);
            Click(dlg, 620);
            QVERIFY(fault.Fired());
        }
        QCOMPARE(boxes.Count(), 2);
        QVERIFY2(boxes.Last().strText.contains(QStringLiteral("could not be deleted")),
                 qPrintable(boxes.Last().strText));
        QVERIFY2(boxes.Last().strText.contains(QString::fromLocal8Bit(std::strerror(EIO))),
                 qPrintable(boxes.Last().strText));
        QVERIFY(FileBytes() == before);
        QCOMPARE(dlg.CurrentRecord(), qint64(0));
        QCOMPARE(Shown(dlg, 601), QStringLiteral("Avila"));
        // The same Delete succeeds afterwards, and the dialog reads the new file.
        Click(dlg, 620);
        QCOMPARE(FileCities(), (std::vector<std::string>{"Delhi", "Bogota", "Chicago"}));
        QCOMPARE(Shown(dlg, 601), QStringLiteral("Bogota"));
        Click(dlg, 617);
        QCOMPARE(Shown(dlg, 601), QStringLiteral("Chicago"));
    }

    void addAnsweredNoRefusesTheEmptiedNumbers()
    {
        BoxRecorder boxes(MsgResult::No);
        ClockList clocks;
        CCityListDlg dlg(clocks, nullptr);
        dlg.show();
        Click(dlg, 618);
        Click(dlg, 619);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText, QStringLiteral("Do you want to copy the fields\nfrom the current record?"));
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Copy from"));
        QCOMPARE(boxes.Last().icon, MsgIcon::Question);
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeAdd));
        for (int nId : {601, 602, 603, 626, 623, 624, 613})
            QCOMPARE(Shown(dlg, nId), QString());
        QCOMPARE(Control<QPlainTextEdit>(&dlg, 614)->toPlainText(), QStringLiteral("Telephone (country/city) :"));
        QCOMPARE(List(dlg, 137)->currentIndex(), 2);  // the lists keep their selections
        QVERIFY(!Control<QPushButton>(&dlg, 620)->isEnabled());
        QVERIFY(!Control<QPushButton>(&dlg, 625)->isEnabled());
        QCOMPARE(dlg.focusWidget(), Edit(dlg, 601));

        // A second Add does nothing while adding.
        Click(dlg, 619);
        QCOMPARE(boxes.Count(), 1);

        const std::uintmax_t nBefore = FileSize();
        Click(dlg, 621);
        QCOMPARE(boxes.Count(), 2);
        QCOMPARE(boxes.Last().strText, QStringLiteral("Please enter an integer."));
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Quorvel - Ends at, hour"));
        QCOMPARE(boxes.Last().icon, MsgIcon::None);
        QCOMPARE(dlg.focusWidget(), Edit(dlg, 624));  // the end hour, tested first
        QCOMPARE(FileSize(), nBefore);
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeAdd));
    }

    void addChecksTheCityThenTheCountry()
    {
        BoxRecorder boxes(MsgResult::Yes);
        ClockList clocks;
        CCityListDlg dlg(clocks, nullptr);
        dlg.show();
        Click(dlg, 617);
        Click(dlg, 618);
        Click(dlg, 619);  // copies Bogota's fields but its name
        QCOMPARE(Shown(dlg, 601), QString());
        QCOMPARE(Shown(dlg, 602), QStringLiteral("Colombia"));
        Type(dlg, 602, "");
        Click(dlg, 621);
        QCOMPARE(boxes.Last().strText, QStringLiteral("You didn't enter the city name!"));
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Warning"));
        QCOMPARE(boxes.Last().icon, MsgIcon::None);
        QCOMPARE(dlg.focusWidget(), Edit(dlg, 601));
        Type(dlg, 601, "Cali");
        Click(dlg, 621);
        QCOMPARE(boxes.Last().strText, QStringLiteral("You didn't enter the country name!"));
        QCOMPARE(dlg.focusWidget(), Edit(dlg, 602));
        QCOMPARE(FileCities().size(), std::size_t(4));
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeAdd));

        Type(dlg, 602, "Colombia");
        Click(dlg, 621);
        QCOMPARE(FileCities(), (std::vector<std::string>{"Avila", "Bogota", "Chicago", "Delhi", "Cali"}));
        QCOMPARE(dlg.CurrentRecord(), qint64(4));
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeBrowse));
        QCOMPARE(Shown(dlg, 601), QStringLiteral("Cali"));
        const CityRecord added = ReadCityRecords(kCityFileName).records.at(4);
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
        CCityListDlg dlg(clocks, nullptr);
        dlg.show();
        Click(dlg, 617);
        Click(dlg, 618);
        Click(dlg, 619);  // copies Bogota's fields but its name
        Type(dlg, 601, QStringLiteral("東京都千代田区丸の"));
        Click(dlg, 621);
        QCOMPARE(boxes.Last().strText,
                 QStringLiteral("Please enter no more than 25 bytes. Letters beyond plain English take 2 to 4 bytes "
                                "each (a Japanese or Chinese letter 3), and this text takes 27."));
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeAdd));
        QCOMPARE(FileCities().size(), std::size_t(4));
        Type(dlg, 601, QStringLiteral("東京都千代田区丸"));
        Click(dlg, 621);
        QCOMPARE(FileCities().back(), std::string("東京都千代田区丸"));
        QCOMPARE(Shown(dlg, 601), QStringLiteral("東京都千代田区丸"));
    }

    void modifyMayEmptyTheNameAndKeepsTextsWhole()
    {
        BoxRecorder boxes;
        ClockList clocks;
        CCityListDlg dlg(clocks, nullptr);
        dlg.show();
        Click(dlg, 618);
        Click(dlg, 625);
        QVERIFY(!Control<QPushButton>(&dlg, 619)->isEnabled());
        QVERIFY(!Control<QPushButton>(&dlg, 620)->isEnabled());
        QCOMPARE(dlg.focusWidget(), Edit(dlg, 601));
        Type(dlg, 601, "");
        Click(dlg, 621);
        QCOMPARE(boxes.Count(), 0);
        QCOMPARE(FileCities().at(0), std::string());

        // 24 letters and an "é" are 26 bytes: refused, not cut. "São Paulo" is stored whole.
        Click(dlg, 618);
        Type(dlg, 601, QString(24, u'a') + QString::fromUtf8("\xC3\xA9"));
        Click(dlg, 621);
        QCOMPARE(boxes.Last().strText,
                 QStringLiteral("Please enter no more than 25 bytes. Letters beyond plain English take 2 to 4 bytes "
                                "each (a Japanese or Chinese letter 3), and this text takes 26."));
        QCOMPARE(boxes.Last().icon, MsgIcon::Warning);
        QCOMPARE(FileCities().at(0), std::string());
        Type(dlg, 601, QString::fromUtf8("S\xC3\xA3o Paulo"));
        Control<QPlainTextEdit>(&dlg, 614)->setPlainText(QStringLiteral("Tel 55\nArea 11"));
        Click(dlg, 621);
        const CityRecord saved = ReadCityRecords(kCityFileName).records.at(0);
        QCOMPARE(CityName(saved), std::string("S\xC3\xA3o Paulo"));
        QCOMPARE(CityFacts(saved), std::string("Tel 55\r\nArea 11"));
        QCOMPARE(Shown(dlg, 601), QString::fromUtf8("S\xC3\xA3o Paulo"));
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
        clocks.Append(MakeNewClockRecord(cities[1], ClockOffset{5, 0}));
        clocks.Append(MakeNewClockRecord(cities[3], ClockOffset{-5, -30}));
        const int nBase = base ? 0 : 1;
        clocks.SetBaseClock(nBase);
        const CLocalTime wall = CLocalTime::Now();
        const CLocalTime delhiBefore =
            CityLocalTime(wall, clocks.BaseHours(), clocks.BaseMinutes(), ClockRecordOffset(clocks.At(1)));

        BoxRecorder boxes;
        CCityListDlg dlg(clocks, nullptr);
        QSignalSpy changed(&dlg, &CCityListDlg::ClockOffsetsChanged);
        dlg.show();
        Click(dlg, 617);  // Bogota
        Click(dlg, 618);
        Type(dlg, 603, "7");
        Click(dlg, 621);
        QCOMPARE(boxes.Count(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(int(clocks.At(0).nOffsetHours), 7);
        QCOMPARE(int(clocks.At(1).nOffsetHours), -5);
        QCOMPARE(int(clocks.BaseHours()), base ? 7 : -5);
        const CLocalTime delhiAfter =
            CityLocalTime(wall, clocks.BaseHours(), clocks.BaseMinutes(), ClockRecordOffset(clocks.At(1)));
        // The base city moved: every other clock shows another time at once.
        QCOMPARE(delhiAfter - delhiBefore, base ? 2 * 3600 : 0);

        // A city without a clock changes no clock.
        Click(dlg, 617);  // Chicago
        Click(dlg, 618);
        Type(dlg, 603, "8");
        Click(dlg, 621);
        QCOMPARE(changed.count(), 1);
    }

    void closeValidatesAndEscapeDoesNot()
    {
        CityRecord bad = City("Avila", "Spain", 14, 0, true);  // a zone hour out of range
        WriteCities({bad});
        BoxRecorder boxes;
        ClockList clocks;
        CCityListDlg dlg(clocks, nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        Click(dlg, 1);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText, QStringLiteral("Please enter an integer between 0 and 13."));
        QCOMPARE(boxes.Last().icon, MsgIcon::Warning);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.focusWidget(), Edit(dlg, 603));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(boxes.Count(), 1);
    }

    void closeWritesNothing()
    {
        BoxRecorder boxes;
        ClockList clocks;
        CCityListDlg dlg(clocks, nullptr);
        dlg.show();
        const QByteArray before = [] {
            QFile f(QString::fromUtf8(kCityFileName));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        Click(dlg, 1);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QFile f(QString::fromUtf8(kCityFileName));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(boxes.Count(), 0);
    }

    void aFileThatCantBeOpenedIsReportedAndTheDialogStaysUsable()
    {
        QFile::remove(QString::fromUtf8(kCityFileName));
        QVERIFY(QDir().mkdir(QString::fromUtf8(kCityFileName)));
        BoxRecorder boxes(MsgResult::Yes);
        ClockList clocks;
        CCityListDlg dlg(clocks, nullptr);
        dlg.show();
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("cityinfo.dat")));
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("Is a directory")));
        QCOMPARE(dlg.CurrentRecord(), qint64(-1));
        Click(dlg, 617);
        QCOMPARE(boxes.Last().strText, QStringLiteral("This is last one.\nNo next record!"));
        Click(dlg, 618);
        Click(dlg, 619);
        Type(dlg, 601, "Nowhere");
        Type(dlg, 602, "Noland");
        Click(dlg, 621);
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("cityinfo.dat")));
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("Is a directory")));
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeAdd));
        QCOMPARE(dlg.CurrentRecord(), qint64(-1));
        Click(dlg, 622);
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeBrowse));
    }

    void aFailedWriteIsReportedAndLeavesNoPieceBehind_data()
    {
        QTest::addColumn<int>("room");  // bytes that still fit after the four records
        QTest::newRow("no room") << 0;
        QTest::newRow("room for part of a record") << 100;
    }
    void aFailedWriteIsReportedAndLeavesNoPieceBehind()
    {
        QFETCH(int, room);
        BoxRecorder boxes(MsgResult::Yes);
        ClockList clocks;
        CCityListDlg dlg(clocks, nullptr);
        dlg.show();
        const std::uintmax_t nBefore = FileSize();
        Click(dlg, 618);
        Click(dlg, 619);
        Type(dlg, 601, "Cali");
        {
            FileSizeLimit limit(nBefore + static_cast<std::uintmax_t>(room));
            Click(dlg, 621);
        }
        QCOMPARE(boxes.Count(), 2);
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("cityinfo.dat")));
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("File too large")));
        QCOMPARE(FileSize(), nBefore);
        QCOMPARE(dlg.CurrentMode(), qint16(CCityListDlg::ModeAdd));
        QCOMPARE(dlg.CurrentRecord(), qint64(0));
        // Once there is room again, the same Save succeeds.
        Click(dlg, 621);
        QCOMPARE(FileCities().back(), std::string("Cali"));
    }

    void everyFieldIsNamedForAScreenReader()
    {
        ClockList clocks;
        CCityListDlg dlg(clocks, nullptr);
        QCOMPARE(Edit(dlg, 601)->accessibleName(), QStringLiteral("City"));
        QCOMPARE(Edit(dlg, 626)->accessibleName(), QStringLiteral("Time is, minutes"));
        QCOMPARE(List(dlg, 608)->accessibleName(), QStringLiteral("Begins in, month"));
        QCOMPARE(Control<QPlainTextEdit>(&dlg, 614)->accessibleName(), QStringLiteral("Facts"));
        for (QWidget* pField : dlg.findChildren<QWidget*>()) {
            if (qobject_cast<QLineEdit*>(pField) || qobject_cast<QComboBox*>(pField) ||
                qobject_cast<QPlainTextEdit*>(pField))
                QVERIFY2(!pField->accessibleName().isEmpty(), qPrintable(pField->objectName()));
        }
        QAccessibleInterface* pCheck = QAccessible::queryAccessibleInterface(Control<QCheckBox>(&dlg, 618));
        QVERIFY(pCheck);
        QCOMPARE(pCheck->role(), QAccessible::CheckBox);
    }

private:
    std::unique_ptr<WorkDir> m_pDir;
};

QTEST_MAIN(TestCityListDlg)
#include "test_citylistdlg.moc"

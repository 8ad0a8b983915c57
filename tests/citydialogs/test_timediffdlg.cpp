/*
 * Drives the Time Difference dialog through its own controls and compares what they show with
 * values worked out by hand. Before each test a working folder gets a fresh city file, the wall
 * clock is set to 10:15:30 on 14 March 1995, and an empty clock list is made. A test then opens
 * the dialog on two city names and reads back fields, strip and boxes, firing the one-second timer
 * by hand where it needs times. Names, sentence and strip are ready on opening, while the times
 * wait for a tick, so the order of opening, changing the clock and ticking matters.
 */
#include <cerrno>
#include <cstring>

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "citydialogs/selectcitydlg.h"
#include "citydialogs/timediffdlg.h"
#include "platform/fonts.h"
#include "platform/simplecombo.h"
#include "resources/dlg_timediff.h"
#include "tests/support/cityfixture.h"
#include "tests/support/firetimer.h"
#include "tests/support/readfaults.h"
#include "tests/support/testappservices.h"
#include "tests/support/testclocks.h"
#include "tests/support/testfolder.h"
#include "timemodel/clocklist.h"

using namespace fixture;

namespace {

QString EditText(const QDialog& dlg, int nId)
{
    return Control<QLineEdit>(&dlg, nId)->text();
}

// What the strip and its row labels show, as a screen reader reads it.
QString Strip(const QDialog& dlg)
{
    // Both rows come in one string joined by " / ". A row is its city name cut to 15 characters, a
    // colon and then the hours, so "Auckland, New Zealand" reads "Auckland, New Z:".
    return Control<QGroupBox>(&dlg, IdTimeDiff::Strip)->accessibleDescription();
}

// The two numbers are hours and minutes away from UT, and the flag is true for places ahead of it:
// Delhi is +5:30, New York -5:00. The order counts as well as the content, since the failed-read
// tests place their fault by record number, with New York as record 0, Delhi 1, Rio 2 and Berlin
// 3. Add new cities at the end.
std::vector<CityRecord> Cities()
{
    return {
        City("New York", "USA", 5, 0, false),
        City("Delhi", "India", 5, 30, true),
        City("Rio de Janeiro and around", "Brazil", 3, 0, false),
        City("Berlin", "Germany", 1, 0, true),
        City("Auckland", "New Zealand", 12, 0, true),
        City("Midway", "USA", 11, 0, false),
        City("London", "UK", 0, 0, false),
    };
}

}  // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each one and around
// each row of a _data table. No state passes from one test to the next, so a test can delete or
// rewrite the city file freely.
class TestTimeDiffDlg : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The folder comes first because CityPath() asks it for the file name.
        m_pDir = std::make_unique<WorkDir>();
        SetNow(1995, 3, 14, 10, 15, 30);
        WriteCities(Cities(), CityPath());
        m_pClocks = std::make_unique<ClockList>();
    }
    void cleanup()
    {
        // The dialog goes before the clock list it was built on, which it still consults at each
        // tick, and the folder goes last. Qt Test calls this after a failed test too, so the set
        // time doesn't leak into the next one.
        m_pDlg.reset();
        m_pClocks.reset();
        SetService(&CAppServices::now, {});
        m_pDir.reset();
    }

    void openingShowsNamesSentenceAndStripButNoTimesYet()
    {
        CTimeDiffDlg& dlg = Open("New York", "Delhi");
        QCOMPARE(EditText(dlg, IdTimeDiff::City1), QString("New York, USA"));
        QCOMPARE(EditText(dlg, IdTimeDiff::City2), QString("Delhi, India"));
        QCOMPARE(EditText(dlg, IdTimeDiff::Difference),
                 QString("New York, USA time is 10 hours and 30 minutes earlier than Delhi, India time.   "));
        for (int nId : {IdTimeDiff::Time1, IdTimeDiff::Date1, IdTimeDiff::Time2, IdTimeDiff::Date2})
            QVERIFY(EditText(dlg, nId).isEmpty());
        QVERIFY(Strip(dlg).startsWith("New York, USA: 1 am 2 am 3 am"));
        // Delhi is 10 h 30 min ahead, but the strip moves by whole hours: 1 am in the first row
        // stands over 11 am, not 11:30.
        QVERIFY(Strip(dlg).contains(" / Delhi, India: 11 am 12 pm 1 pm"));
        QCOMPARE(Control<QGroupBox>(&dlg, IdTimeDiff::Label1)->accessibleName(), QString("New York, USA"));

        // The first tick, a second later, brings the times: base at UT here.
        QVERIFY(FireTimer(&dlg, 1000));
        // With no base clock in the list, 10:15:30 counts as UT: five hours back gives 05:15:30
        // AM, and 5 h 30 min forward gives 03:45:30 PM.
        QCOMPARE(EditText(dlg, IdTimeDiff::Time1), QString(" 05:15:30 AM "));
        QCOMPARE(EditText(dlg, IdTimeDiff::Date1), QString(" 03/14/1995 "));
        QCOMPARE(EditText(dlg, IdTimeDiff::Time2), QString(" 03:45:30 PM "));
        QCOMPARE(EditText(dlg, IdTimeDiff::Date2), QString(" 03/14/1995 "));
    }

    void timesFollowTheBaseOffsetAtEachTick()
    {
        // A base offset counts hours behind UT as positive, like New York's record. UT is
        // therefore 10:15:30 + 5 h = 15:15:30, and Auckland at +12 reads 03:15:30 on the 15th,
        // which makes this the case where the date rolls over.
        AddBaseClock(*m_pClocks, 5);  // the wall clock shows New York time
        CTimeDiffDlg& dlg = Open("New York", "Auckland");
        QVERIFY(FireTimer(&dlg, 1000));
        QCOMPARE(EditText(dlg, IdTimeDiff::Time1), QString(" 10:15:30 AM "));
        QCOMPARE(EditText(dlg, IdTimeDiff::Time2), QString(" 03:15:30 AM "));
        QCOMPARE(EditText(dlg, IdTimeDiff::Date2), QString(" 03/15/1995 "));
        // The offset is changed in the list while the dialog is open, so this passes only if the
        // tick reads the base afresh instead of keeping the value from opening. 10:15:30 now
        // counts as UT, and New York falls back to 05:15:30.
        SetBaseOffset(*m_pClocks, 0);
        QVERIFY(FireTimer(&dlg, 1000));
        QCOMPARE(EditText(dlg, IdTimeDiff::Time1), QString(" 05:15:30 AM "));
        // The sentence is not touched by the tick.
        QCOMPARE(EditText(dlg, IdTimeDiff::Difference),
                 QString("New York, USA time is 17 hours earlier than Auckland, New Zealand time.   "));
    }

    // A focused time field is read again by a screen reader whenever its text changes: it
    // follows its minute while it has the focus, and the other field keeps its seconds.
    void focusedTimeFollowsItsMinuteOnly()
    {
        AddBaseClock(*m_pClocks, 5);
        CTimeDiffDlg& dlg = Open("New York", "Auckland");
        // A widget reports hasFocus() only inside the active window, so the window has to be
        // active before the field is given the focus.
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto* pTime1 = Control<QLineEdit>(&dlg, IdTimeDiff::Time1);
        pTime1->setFocus();
        QVERIFY(pTime1->hasFocus());
        QVERIFY(FireTimer(&dlg, 1000));
        QCOMPARE(pTime1->text(), QString(" 10:15:30 AM "));
        int nChanges = 0;
        // Connected after the first tick, so filling the empty field isn't counted. Comparing the
        // text alone would miss a field rewritten and then put back, which a screen reader would
        // still announce.
        connect(pTime1, &QLineEdit::textChanged, this, [&nChanges] { ++nChanges; });
        SetNow(1995, 3, 14, 10, 15, 31);
        QVERIFY(FireTimer(&dlg, 1000));
        SetNow(1995, 3, 14, 10, 15, 59);
        QVERIFY(FireTimer(&dlg, 1000));
        QCOMPARE(nChanges, 0);
        QCOMPARE(pTime1->text(), QString(" 10:15:30 AM "));
        QCOMPARE(EditText(dlg, IdTimeDiff::Time2), QString(" 03:15:59 AM "));
        SetNow(1995, 3, 14, 10, 16, 0);
        QVERIFY(FireTimer(&dlg, 1000));
        QCOMPARE(nChanges, 1);
        QCOMPARE(pTime1->text(), QString(" 10:16:00 AM "));
        // Away from it, its seconds go on.
        Control<QLineEdit>(&dlg, IdTimeDiff::Date1)->setFocus();
        // Still within minute 10:16, so only the seconds differ. The field would stay at 10:16:00
        // if it were still held to its minute after losing the focus.
        SetNow(1995, 3, 14, 10, 16, 5);
        QVERIFY(FireTimer(&dlg, 1000));
        QCOMPARE(pTime1->text(), QString(" 10:16:05 AM "));
    }

    // H is how many whole hours the second city is ahead of the first, taken modulo 24. The first
    // row starts at 1 am, so the second starts at hour H + 1: -5 becomes 19 and gives 20, or 8 pm.
    // H 11 and H 23 land on noon and midnight, where the 12-hour clock changes between am and pm.
    void stripLinesUpTheHours_data()
    {
        QTest::addColumn<QString>("city1");
        QTest::addColumn<QString>("city2");
        QTest::addColumn<QString>("secondRow");
        QTest::newRow("H 5") << "New York"
                             << "London"
                             << "London, UK: 6 am 7 am";
        QTest::newRow("H -5 is 19") << "London"
                                    << "New York"
                                    << "New York, USA: 8 pm 9 pm";
        QTest::newRow("H 11") << "Midway"
                              << "London"
                              << "London, UK: 12 pm 1 pm";
        QTest::newRow("H 23") << "Midway"
                              << "Auckland"
                              << "Auckland, New Z: 12 am 1 am";
        QTest::newRow("H 10 (10 h 30 min)") << "New York"
                                            << "Delhi"
                                            << "Delhi, India: 11 am 12 pm";
    }
    void stripLinesUpTheHours()
    {
        QFETCH(QString, city1);
        QFETCH(QString, city2);
        QFETCH(QString, secondRow);
        CTimeDiffDlg& dlg = Open(city1, city2);
        // The leading " / " ties the match to the start of the second row, so the same hours
        // further along either row can't satisfy it.
        QVERIFY2(Strip(dlg).contains(" / " + secondRow), qPrintable(Strip(dlg)));
    }

    void stripIsPaintedToThePixel()
    {
        CTimeDiffDlg& dlg = Open("New York", "Berlin");
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QImage image = Control<QGroupBox>(&dlg, IdTimeDiff::Strip)->grab().toImage();
        // Pixels are read up to x = 407 and y = 51 below, and reading outside an image gives no
        // valid colour. These checks end the test first if the strip is too small.
        QVERIFY(image.width() >= 408);
        QVERIFY(image.height() >= 52);
        // Corners of the two rows, the black line between them and the grid lines.
        QCOMPARE(QColor(image.pixel(1, 7)), QColor(127, 0, 0));
        QCOMPARE(QColor(image.pixel(406, 28)), QColor(127, 0, 0));
        QCOMPARE(QColor(image.pixel(1, 30)), QColor(127, 127, 0));
        QCOMPARE(QColor(image.pixel(406, 50)), QColor(127, 127, 0));
        QCOMPARE(QColor(image.pixel(1, 29)), QColor(Qt::black));
        QCOMPARE(QColor(image.pixel(406, 29)), QColor(Qt::black));
        QVERIFY(QColor(image.pixel(407, 29)) != QColor(Qt::black));
        // The 24 cells are 17 pixels wide (24 * 17 = 408), which leaves 23 lines between them.
        // Each line runs from y = 7 to y = 50, and the pixels just above and below must not be
        // black.
        for (int n = 1; n <= 23; ++n) {
            QCOMPARE(QColor(image.pixel(17 * n, 7)), QColor(Qt::black));
            QCOMPARE(QColor(image.pixel(17 * n, 50)), QColor(Qt::black));
            QVERIFY(QColor(image.pixel(17 * n, 6)) != QColor(Qt::black));
            QVERIFY(QColor(image.pixel(17 * n, 51)) != QColor(Qt::black));
        }
        // The first row's hours in yellow, the second's in black.
        int nYellow = 0;
        int nBlackInRow2 = 0;
        for (int y = 7; y < 51; ++y)
            for (int x = 1; x < 407; ++x) {
                // Grid columns and the middle line are black themselves and would be counted as
                // text of the second row.
                if (x % 17 == 0 || y == 29)
                    continue;
                const QRgb rgb = image.pixel(x, y);
                // The thresholds leave room for smoothed glyph edges yet shut out the backgrounds:
                // the first row's has red 127 and the second's has red and green 127.
                if (y < 29 && qRed(rgb) > 200 && qGreen(rgb) > 200 && qBlue(rgb) < 80)
                    ++nYellow;
                if (y > 29 && qRed(rgb) < 60 && qGreen(rgb) < 60)
                    ++nBlackInRow2;
            }
        // An average of more than ten text pixels for each of the 24 cells, enough to show that
        // hours are drawn without depending on the exact font.
        QVERIFY(nYellow > 24 * 10);
        QVERIFY(nBlackInRow2 > 24 * 10);
    }

    void rowLabelsShowTheFirstFifteenCharacters()
    {
        CTimeDiffDlg& dlg = Open("Rio de Janeiro and around", "Berlin");
        // The cut name is told whole to the pointer and a screen reader; one that fits needs no tip.
        QCOMPARE(Control<QGroupBox>(&dlg, IdTimeDiff::Label1)->accessibleName(),
                 QString("Rio de Janeiro and around, Brazil"));
        QCOMPARE(Control<QGroupBox>(&dlg, IdTimeDiff::Label1)->toolTip(), QString("Rio de Janeiro and around, Brazil"));
        // "Berlin, Germany" is exactly 15 characters long, the longest name that is shown uncut,
        // hence the empty tip below.
        QCOMPARE(Control<QGroupBox>(&dlg, IdTimeDiff::Label2)->accessibleName(), QString("Berlin, Germany"));
        QCOMPARE(Control<QGroupBox>(&dlg, IdTimeDiff::Label2)->toolTip(), QString());
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Dark blue text on grey from pixel (2, 9).
        const QImage image = Control<QGroupBox>(&dlg, IdTimeDiff::Label1)->grab().toImage();
        QCOMPARE(QColor(image.pixel(2, 9)), QColor(192, 192, 192));
        bool bText = false;
        for (int x = 2; x < image.width(); ++x)
            for (int y = 9; y < image.height(); ++y)
                bText = bText || (qBlue(image.pixel(x, y)) > 100 && qRed(image.pixel(x, y)) < 60);
        QVERIFY(bText);
    }

    void switchCitiesTwiceGivesBackTheFirstState()
    {
        CTimeDiffDlg& dlg = Open("New York", "Delhi");
        QVERIFY(FireTimer(&dlg, 1000));
        const QString sentence = EditText(dlg, IdTimeDiff::Difference);
        const QString strip = Strip(dlg);
        const QString time1 = EditText(dlg, IdTimeDiff::Time1);

        QTest::mouseClick(Control<QPushButton>(&dlg, IdTimeDiff::Switch), Qt::LeftButton);
        QCOMPARE(EditText(dlg, IdTimeDiff::City1), QString("Delhi, India"));
        QCOMPARE(EditText(dlg, IdTimeDiff::City2), QString("New York, USA"));
        QCOMPARE(EditText(dlg, IdTimeDiff::Difference),
                 QString("Delhi, India time is 10 hours and 30 minutes later than New York, USA time.   "));
        // The difference is now -10 h 30 min. Its minutes are dropped toward zero, giving -10, or
        // 14 modulo 24, so 1 am stands over 3 pm. Rounding down to -11 would give 2 pm.
        QVERIFY(Strip(dlg).contains(" / New York, USA: 3 pm 4 pm"));
        // The times stay where they were until the next tick.
        QCOMPARE(EditText(dlg, IdTimeDiff::Time1), time1);

        QTest::mouseClick(Control<QPushButton>(&dlg, IdTimeDiff::Switch), Qt::LeftButton);
        QCOMPARE(EditText(dlg, IdTimeDiff::Difference), sentence);
        QCOMPARE(Strip(dlg), strip);
    }

    void unknownCityKeepsItsNameAndReadsTheWallClock()
    {
        // The base equals New York's own offset. A city without a record is taken to be on the
        // wall clock, so the difference to New York comes out as 0 hours, a case the sentence
        // words as "earlier".
        AddBaseClock(*m_pClocks, 5);
        CTimeDiffDlg& dlg = Open("Atlantis", "New York");
        QCOMPARE(EditText(dlg, IdTimeDiff::City1), QString("Atlantis"));
        QCOMPARE(EditText(dlg, IdTimeDiff::Difference),
                 QString("Atlantis time is 0 hours earlier than New York, USA time.   "));
        QVERIFY(FireTimer(&dlg, 1000));
        QCOMPARE(EditText(dlg, IdTimeDiff::Time1), QString(" 10:15:30 AM "));
    }

    void missingDatabaseAtOpeningIsReportedAndBothCitiesReadTheWallClock()
    {
        QFile::remove(QString::fromStdString(CityPath()));
        AddBaseClock(*m_pClocks, 5);
        // Set up before Open() because the box appears while the dialog is being opened. Both
        // cities fail to be looked up, yet one box is expected, not two.
        BoxRecorder boxes;
        CTimeDiffDlg& dlg = Open("New York", "Delhi");
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText,
                 QString("Internal application error.\nThe file, cityinfo.dat, can't be read: ") +
                     QString::fromUtf8(std::strerror(ENOENT)) + ".");
        QCOMPARE(boxes.Last().icon, MsgIcon::Stop);
        // The country comes from the record, so without the file the bare name handed in is shown.
        QCOMPARE(EditText(dlg, IdTimeDiff::City1), QString("New York"));
        QCOMPARE(EditText(dlg, IdTimeDiff::Difference),
                 QString("New York time is 0 hours earlier than Delhi time.   "));
        QVERIFY(FireTimer(&dlg, 1000));
        QCOMPARE(EditText(dlg, IdTimeDiff::Time2), QString(" 10:15:30 AM "));
    }

    void browseReplacesOneCityThroughThePicker()
    {
        CTimeDiffDlg& dlg = Open("New York", "Delhi");
        // The handler has to be in place before the click, because the click opens a modal picker
        // and comes back once that is closed. The picker lists cities by name alone, while the
        // dialog's field adds the country.
        WhenModal<CSelectCityDlg>([](CSelectCityDlg* pPicker) {
            pPicker->CityList()->SetCurSel(pPicker->CityList()->FindStringExact("Berlin"));
            QTest::mouseClick(Control<QPushButton>(pPicker, CtlId::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(Control<QPushButton>(&dlg, IdTimeDiff::Browse2), Qt::LeftButton);
        QCOMPARE(EditText(dlg, IdTimeDiff::City1), QString("New York, USA"));
        QCOMPARE(EditText(dlg, IdTimeDiff::City2), QString("Berlin, Germany"));
        QCOMPARE(EditText(dlg, IdTimeDiff::Difference),
                 QString("New York, USA time is 6 hours earlier than Berlin, Germany time.   "));
        QVERIFY(Strip(dlg).contains(" / Berlin, Germany: 7 am"));

        // Cancel changes nothing.
        WhenModal<CSelectCityDlg>([](CSelectCityDlg* pPicker) {
            // Another city is selected before Cancel, so a picker result taken over by mistake
            // would show up as Delhi in the first field.
            pPicker->CityList()->SetCurSel(pPicker->CityList()->FindStringExact("Delhi"));
            QTest::mouseClick(Control<QPushButton>(pPicker, CtlId::Cancel), Qt::LeftButton);
        });
        QTest::mouseClick(Control<QPushButton>(&dlg, IdTimeDiff::Browse1), Qt::LeftButton);
        QCOMPARE(EditText(dlg, IdTimeDiff::City1), QString("New York, USA"));
    }

    void aNameThatIsNotUtf8IsFoundByItsBytesWhetherHandedInOrPicked()
    {
        // An 8-bit database: the name is Latin-1, shown with a replacement character.
        WriteCities({City("New York", "USA", 5, 0, false), City("Z\xfcrich", "Schweiz", 1, 0, true)}, CityPath());
        const QString shown = QStringLiteral("Z\uFFFDrich, Schweiz");
        const QString sentence =
            QStringLiteral("New York, USA time is 6 hours earlier than Z\uFFFDrich, Schweiz time.   ");

        // Handed in by its clock: the bytes find the record, the text alone would not.
        m_pDlg = std::make_unique<CTimeDiffDlg>(*m_pClocks, m_pDir->Folder(), nullptr);
        // Open() isn't used here because it takes a QString and hands on UTF-8. The replacement
        // character would arrive as the three bytes EF BF BD and no longer match the single byte
        // in the file.
        m_pDlg->SetCities("New York", "Z\xfcrich");
        m_pDlg->show();
        QCOMPARE(EditText(*m_pDlg, IdTimeDiff::City2), shown);
        QCOMPARE(EditText(*m_pDlg, IdTimeDiff::Difference), sentence);

        // Picked through Browse.
        CTimeDiffDlg& dlg = Open("New York", "New York");
        WhenModal<CSelectCityDlg>([](CSelectCityDlg* pPicker) {
            pPicker->CityList()->SetCurSel(pPicker->CityList()->FindStringExact(QStringLiteral("Z\uFFFDrich")));
            QTest::mouseClick(Control<QPushButton>(pPicker, CtlId::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(Control<QPushButton>(&dlg, IdTimeDiff::Browse2), Qt::LeftButton);
        QCOMPARE(EditText(dlg, IdTimeDiff::City2), shown);
        QCOMPARE(EditText(dlg, IdTimeDiff::Difference), sentence);
    }

    void aCityPastAFailedReadIsToldNotTakenAsUnknown()
    {
        // Berlin is record 3: the read fails at record 2, before it.
        const ReadFaults faults(kCityFileName, 2 * static_cast<std::int64_t>(sizeof(CityRecord)), EIO);
        BoxRecorder boxes;
        CTimeDiffDlg& dlg = Open("New York", "Berlin");
        QCOMPARE(EditText(dlg, IdTimeDiff::City1), QString("New York, USA"));
        QCOMPARE(boxes.Count(), 1);
        QVERIFY2(boxes.Last().strText.contains(QStringLiteral("cityinfo.dat")), qPrintable(boxes.Last().strText));
        QVERIFY2(boxes.Last().strText.contains(QString::fromLocal8Bit(std::strerror(EIO))),
                 qPrintable(boxes.Last().strText));
        QCOMPARE(boxes.Last().icon, MsgIcon::Stop);
    }

    void citiesBeforeAFailedReadAreFoundWithoutABox()
    {
        // Same fault as in the test before, but Delhi is record 1 and is found before the reading
        // gets to the bad place.
        const ReadFaults faults(kCityFileName, 2 * static_cast<std::int64_t>(sizeof(CityRecord)), EIO);
        BoxRecorder boxes;
        CTimeDiffDlg& dlg = Open("New York", "Delhi");
        QCOMPARE(EditText(dlg, IdTimeDiff::City2), QString("Delhi, India"));
        QCOMPARE(boxes.Count(), 0);
    }

    void closeEndsTheDialog()
    {
        CTimeDiffDlg& dlg = Open("New York", "Delhi");
        QTest::mouseClick(Control<QPushButton>(&dlg, CtlId::Ok), Qt::LeftButton);
        // Closing hides the dialog but doesn't destroy it. m_pDlg owns it until cleanup(), so its
        // cities can still be asked for afterwards.
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.City1(), QString("New York, USA"));
    }

    void controlsStandWhereTheTemplatePutsThem()
    {
        // Neither given cities nor shown: the layout has to be complete when the constructor
        // returns.
        CTimeDiffDlg dlg(*m_pClocks, m_pDir->Folder(), nullptr);
        const DialogUnits du(DialogFont());
        QCOMPARE(dlg.windowTitle(), QString("Time Difference"));
        QCOMPARE(Control<QWidget>(&dlg, IdTimeDiff::Label1)->geometry(), du.Rect(7, 135, 68, 18));
        QCOMPARE(Control<QWidget>(&dlg, IdTimeDiff::Label2)->geometry(), du.Rect(7, 149, 68, 18));
        // The strip's box holds all 24 cells (408 x 52 pixels) whatever the dialog font; the
        // sentence's edit keeps its right edge in line with it, the dialog its margins.
        const QRect strip = Control<QWidget>(&dlg, IdTimeDiff::Strip)->geometry();
        QCOMPARE(strip.topLeft(), du.Rect(74, 135, 233, 32).topLeft());
        // The template's 233 x 32 dialog units scale with the font, but the cells are fixed in
        // pixels. The larger of the two wins, with one pixel to spare beyond 408 x 52.
        QVERIFY(strip.width() >= std::max(du.X(233), 409));
        QVERIFY(strip.height() >= std::max(du.Y(32), 53));
        const QRect sentence = Control<QWidget>(&dlg, IdTimeDiff::Difference)->geometry();
        QCOMPARE(sentence.topLeft(), du.Rect(7, 111, 300, 12).topLeft());
        QCOMPARE(sentence.height(), du.Rect(7, 111, 300, 12).height());
        // In the template both end at unit 307 (7 + 300 and 74 + 233), so when the strip is
        // widened for a small font the sentence has to grow with it.
        QCOMPARE(sentence.right(), strip.right());
        // The template is 314 units wide, which leaves 7 to the right of the strip. QRect::right()
        // is left + width - 1, and using it on both sides cancels the missing pixel.
        QCOMPARE(dlg.width() - strip.right(), du.X(314) - du.Rect(74, 135, 233, 32).right());
        QCOMPARE(Control<QPushButton>(&dlg, IdTimeDiff::Switch)->text(), QString("S&witch Cities"));
        for (int nId : {IdTimeDiff::City1, IdTimeDiff::Time1, IdTimeDiff::Date1, IdTimeDiff::City2, IdTimeDiff::Time2,
                        IdTimeDiff::Date2, IdTimeDiff::Difference})
            QVERIFY(Control<QLineEdit>(&dlg, nId)->isReadOnly());
        // The difference can be reached with Tab and read.
        QVERIFY(Control<QWidget>(&dlg, IdTimeDiff::Difference)->focusPolicy() & Qt::TabFocus);
    }

private:
    // The dialog comparing the two cities, shown as the Time Difference command shows it, on the
    // test's clock list.
    CTimeDiffDlg& Open(const QString& city1, const QString& city2)
    {
        m_pDlg = std::make_unique<CTimeDiffDlg>(*m_pClocks, m_pDir->Folder(), nullptr);
        m_pDlg->SetCities(city1.toStdString(), city2.toStdString());
        m_pDlg->show();
        return *m_pDlg;
    }
    // The test's city database, in its own working folder.
    std::string CityPath() const { return m_pDir->Folder().CityFile(); }

    // Members are destroyed in reverse order of declaration, so this order keeps the same rule as
    // cleanup(): dialog, then clock list, then folder.
    std::unique_ptr<WorkDir> m_pDir;
    std::unique_ptr<ClockList> m_pClocks;
    std::unique_ptr<CTimeDiffDlg> m_pDlg;
};

// Creates the QApplication that widgets need and runs the slots. The class with Q_OBJECT is
// defined in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestTimeDiffDlg)
#include "test_timediffdlg.moc"

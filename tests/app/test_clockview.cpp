/*
 * Checks how a clock window turns a clock record and the wall clock into geometry, text, pixels
 * and repaint requests. The narrower tests call the geometry and text functions directly, or drive
 * one view through LoneView, where the test sets the time and then delivers a tick by hand. The
 * wider ones start the whole application on a folder of stored cities and clocks and look at the
 * real windows, titles and message boxes. Repaints are judged by the growth of a view's request
 * counter across one step, so the count is read just before that step.
 */
#include <cerrno>
#include <cstring>

#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "app/clockdoc.h"
#include "app/clockview.h"
#include "app/renameclockdlg.h"
#include "platform/fonts.h"
#include "platform/ticksource.h"
#include "resources/appresources.h"
#include "tests/support/appfixture.h"
#include "tests/support/testappservices.h"
#include "tests/support/testfolder.h"

using namespace appfixture;

namespace {

// The offset counts hours and minutes west, so a place 9 hours east of Universal Time is passed as
// -9, and 5 h 30 east as -5 and -30, both parts carrying the sign. The country stays Japan
// whatever city is given.
CClock ClockAt(int nHours, int nMinutes, const char* pCity = "Tokyo")
{
    return MakeNewClock(pCity, "Japan",
                        WestOffset{static_cast<std::int8_t>(nHours), static_cast<std::int8_t>(nMinutes)});
}

// A view on clock 0 of a list of its own, in the given display mode, ticking with a beat of its
// own that the test delivers.
struct LoneView {
    // The view gets the addresses of these members, not their values at construction. That is why
    // a test can assign mode after the view exists and still see the view follow it.
    ClockList clocks;
    DisplayMode mode = DisplayMode::Regular;
    CTickSource ticks;
    std::unique_ptr<CQvView> pView;

    // The surroundings of a view without a main frame: there is no parent window to offer, and the
    // work folder is a temporary one, so nothing here depends on a user's own files.
    struct NoWindows final : IClockWindows {
        QWidget* MainWindow() override { return nullptr; }
        const WorkFolder& Folder() const override { return folder.Folder(); }
        fixture::TempFolder folder;
    } windows;

    // The list is filled before the view is made, because the view is bound to index 0 and needs a
    // clock there.
    explicit LoneView(const CClock& clock)
    {
        clocks.Append(clock);
        ClockViewContext ctx;
        ctx.pClocks = &clocks;
        ctx.pWindows = &windows;
        ctx.pMode = &mode;
        ctx.pTicks = &ticks;
        pView = std::make_unique<CQvView>(ctx, 0);
    }
    // The now service belongs to the process, not to this object. Emptying it here keeps a time
    // installed during one test from lasting into the next.
    ~LoneView() { SetService(&CAppServices::now, {}); }
};

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is no test of its own: it fills the table from which the slot of the same name without the
// ending is run, once for each row.
class TestClockView : public QObject {
    Q_OBJECT

private slots:

    // The layout works in a centred square whose side is the shorter edge of the client area. That
    // is why 200 x 400 expects the rows of 300 x 200 moved down by (400 - 200) / 2 = 100, for
    // example 23 to 123 and 72 to 172, with the same large height of 40.
    void geometry_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("nLarge");
        QTest::addColumn<QList<int>>("rows");  // top and bottom of the three lines
        // 300 x 200: s = 4/3, the square is the full height.
        QTest::newRow("300 x 200, wider than high") << QSize(300, 200) << 40 << QList<int>{23, 72, 80, 120, 135, 180};
        // 200 x 400: the square of side 200 lies 100 pixels down.
        QTest::newRow("200 x 400, taller than wide")
            << QSize(200, 400) << 40 << QList<int>{123, 172, 180, 220, 235, 280};
        QTest::newRow("150 x 150, one pixel a unit") << QSize(150, 150) << 31 << QList<int>{17, 54, 60, 90, 102, 136};
        QTest::newRow("small display client 146 x 49") << QSize(146, 49) << 12 << QList<int>{3, 17, 19, 29, 34, 45};
        // With no area at all the heights do not go negative: the large one is 3, so the small one
        // is 3 - 3 = 0. The first line still has a height of 3, from -3 to 0, and the other two
        // are empty.
        QTest::newRow("empty window") << QSize(0, 0) << 3 << QList<int>{-3, 0, 0, 0, 2, 2};
    }

    void geometry()
    {
        QFETCH(QSize, client);
        QFETCH(int, nLarge);
        QFETCH(QList<int>, rows);
        const ClockGeometry geo = ComputeClockGeometry(client.width(), client.height());
        QCOMPARE(geo.nLargeHeight, nLarge);
        QCOMPARE(geo.nSmallHeight, nLarge - 3);
        for (qsizetype i = 0; i < 3; ++i) {
            const QRect line = geo.lines.at(static_cast<std::size_t>(i));
            QCOMPARE(line.left(), 0);
            QCOMPARE(line.width(), client.width());
            QCOMPARE(line.top(), rows[2 * i]);
            // The table holds the row just past each line. QRect::bottom() would give one less, as
            // it names the last row inside, so the end is computed from top and height.
            QCOMPARE(line.top() + line.height(), rows[2 * i + 1]);
        }
    }

    // Offsets are west of Universal Time, so the city is ahead of the base by base minus city. In
    // the first row that is 5 - (-9) = 14 hours, which takes Friday 11 PM to Saturday 1 PM.
    void linesShowTheCitysTime_data()
    {
        QTest::addColumn<int>("nBaseHours");
        QTest::addColumn<int>("nBaseMinutes");
        QTest::addColumn<int>("nHours");
        QTest::addColumn<int>("nMinutes");
        QTest::addColumn<QStringList>("regular");
        QTest::addColumn<QStringList>("small");
        QTest::newRow("9 h east of a base 5 h west, over the new year")
            << 5 << 0 << -9 << 0 << QStringList{"01:00 PM", "Saturday", "01/01/1994"}
            << QStringList{"Tokyo", "Sat. 01/01/1994", "01:00:00 PM"};
        // Here the difference is 0 - (-5:30) = 5 h 30, so 11:00 PM becomes 04:30 AM the next day.
        // The half hour shows that the minutes of the offset are applied too.
        QTest::newRow("5 h 30 east of a base at Universal Time")
            << 0 << 0 << -5 << -30 << QStringList{"04:30 AM", "Saturday", "01/01/1994"}
            << QStringList{"Tokyo", "Sat. 01/01/1994", "04:30:00 AM"};
        QTest::newRow("the base clock shows the wall clock")
            << 5 << 0 << 5 << 0 << QStringList{"11:00 PM", "Friday", "12/31/1993"}
            << QStringList{"Tokyo", "Fri. 12/31/1993", "11:00:00 PM"};
    }

    void linesShowTheCitysTime()
    {
        QFETCH(int, nBaseHours);
        QFETCH(int, nBaseMinutes);
        QFETCH(int, nHours);
        QFETCH(int, nMinutes);
        QFETCH(QStringList, regular);
        QFETCH(QStringList, small);
        // One hour before midnight on the last day of the year, so an eastward shift must carry
        // into the weekday, the day, the month and the year at once.
        const CLocalTime now = CLocalTime::FromFields(1993, 12, 31, 23, 0, 0);
        const CClock clock = ClockAt(nHours, nMinutes);
        const auto r = ClockLines(clock, static_cast<std::int16_t>(nBaseHours), static_cast<std::int16_t>(nBaseMinutes),
                                  now, DisplayMode::Regular);
        QCOMPARE(QStringList({r[0], r[1], r[2]}), regular);
        const auto s = ClockLines(clock, static_cast<std::int16_t>(nBaseHours), static_cast<std::int16_t>(nBaseMinutes),
                                  now, DisplayMode::Small);
        QCOMPARE(QStringList({s[0], s[1], s[2]}), small);
    }

    // The small display's first line is the clock's name: Rename Clock repaints it whatever the
    // answer, the regular display only when the name changed.
    void renameRepaintsTheSmallDisplayEvenOnCancel()
    {
        // A new view for each mode, so that requests made in one round cannot count in the other.
        for (const DisplayMode mode : {DisplayMode::Small, DisplayMode::Regular}) {
            LoneView lone(ClockAt(0, 0));
            lone.mode = mode;
            const int nBefore = lone.pView->RepaintRequests();
            // The answer to the dialog has to be arranged first: it must be in place when
            // OnRenameClock opens the dialog and waits for it.
            WhenModal<CRenameClockDlg>([](CRenameClockDlg* pDlg) {
                QTest::mouseClick(Control<QPushButton>(pDlg, CtlId::Cancel), Qt::LeftButton);
            });
            lone.pView->OnRenameClock();
            // Only whether the counter grew matters, not by how much. In the regular display a
            // cancelled dialog must leave it exactly as it was.
            QCOMPARE(lone.pView->RepaintRequests() > nBefore, mode == DisplayMode::Small);
        }
    }

    void smallDisplayNamesTheClockByItsAlternativeName()
    {
        CClock clock = ClockAt(0, 0);
        clock.strAltName = "Head office";
        clock.bUseAltName = true;
        // Offsets and time are irrelevant here, since only the first line is compared and it holds
        // the name alone.
        QCOMPARE(ClockLines(clock, 0, 0, CLocalTime(), DisplayMode::Small)[0], QStringLiteral("Head office"));
    }

    void repaintsOncePerMinuteInTheRegularDisplay()
    {
        LoneView lone(ClockAt(0, 0));
        CQvView& view = *lone.pView;
        view.OnInitialUpdate();
        // The seconds alone decide, for every tick below carries the same 10:00. The first tick
        // seen in seconds 1 to 29 repaints, and later ones in that half are quiet until a tick
        // from 30 on has passed: after 5 repaints and 6 does not, 45 makes 12 repaint again.
        // Second 0 does not repaint, neither at the start nor after 59.
        const struct {
            int nSecond;
            bool bRepaint;
        } ticks[] = {{0, false}, {1, true}, {2, false}, {29, false}, {30, false}, {59, false},
                     {0, false}, {5, true}, {6, false}, {45, false}, {12, true}};
        for (const auto& tick : ticks) {
            // A tick carries no time of its own, so the clock must be set before it is delivered.
            SetNow(1995, 7, 14, 10, 0, tick.nSecond);
            const int nBefore = view.RepaintRequests();
            lone.ticks.Tick();
            QCOMPARE(view.RepaintRequests() - nBefore, tick.bRepaint ? 1 : 0);
            if (tick.bRepaint)
                QCOMPARE(view.LastRepaintRect(), view.rect());
        }
    }

    // The expected band covers rows 18 to 47. In a small client of 146 x 49 the name line ends at
    // 17 and the two lower lines lie between 19 and 45, so the name is left out of the repaint.
    // The width of 275 is fixed and does not follow the view.
    void repaintsTheSecondsBandEveryTickInTheSmallDisplay()
    {
        LoneView lone(ClockAt(0, 0));
        lone.mode = DisplayMode::Small;
        CQvView& view = *lone.pView;
        for (int nSecond : {0, 1, 2, 30, 31}) {
            SetNow(1995, 7, 14, 10, 0, nSecond);
            const int nBefore = view.RepaintRequests();
            lone.ticks.Tick();
            QCOMPARE(view.RepaintRequests(), nBefore + 1);
            QCOMPARE(view.LastRepaintRect(), QRect(0, 18, 275, 30));
        }
    }

    // One beat for the whole program: the main frame's ticks drive the seconds indicator and
    // every clock window, which repaint when the wall clock changes what they show.
    void everyClockWindowFollowsTheMainFramesBeat()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(),
                    {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan"), StoredClock("Lima", "Peru")});
        // Starting in the second half of a minute means the first ticks below, at 41 and 59, must
        // be quiet in the regular display.
        SetNow(1995, 7, 14, 10, 0, 40);
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        // The beat must be running after a normal start, even though the test delivers its ticks
        // by hand.
        QVERIFY(pFrame->Ticks().IsActive());
        const QList<CClockFrame*> frames = pFrame->ClockFrames();
        QCOMPARE(frames.size(), 3);
        auto requests = [&frames] {
            QList<int> counts;
            for (CClockFrame* pClock : frames)
                counts << pClock->View()->RepaintRequests();
            return counts;
        };
        // The repaint requests of each window at one tick.
        auto tickAt = [&](int nMinute, int nSecond) {
            // Both readings are taken around the tick itself, so repaints caused by switching the
            // display or by starting up are not counted.
            SetNow(1995, 7, 14, 10, nMinute, nSecond);
            const QList<int> before = requests();
            pFrame->Ticks().Tick();
            QList<int> made = requests();
            for (int i = 0; i < made.size(); ++i)
                made[i] -= before[i];
            return made;
        };

        // The regular display: every window once a minute, at the first tick of its first half.
        const struct {
            // Minute 1 repaints at second 1, not at 0. In minute 2 the first tick seen is at
            // second 4, so a late tick still brings that minute's repaint.
            int nMinute;
            int nSecond;
            bool bRepaint;
        } ticks[] = {{0, 41, false}, {0, 59, false}, {1, 0, false}, {1, 1, true}, {1, 2, false},
                     {1, 29, false}, {1, 30, false}, {2, 4, true},  {2, 5, false}};
        for (const auto& tick : ticks) {
            // The expected list has one entry for each of the three windows, so a window that
            // misses the tick or repaints twice fails the comparison, which a sum could hide.
            QCOMPARE(tickAt(tick.nMinute, tick.nSecond), QList<int>(3, tick.bRepaint ? 1 : 0));
            // The indicator changes at every tick, also when no clock window repaints. Seconds are
            // padded to two digits, so second 1 reads " : 01 ".
            QCOMPARE(ToolBar(pFrame)->IndicatorText(), QStringLiteral(" : %1 ").arg(tick.nSecond, 2, 10, QChar(u'0')));
            if (tick.bRepaint)
                for (CClockFrame* pClock : frames)
                    QCOMPARE(pClock->View()->LastRepaintRect(), pClock->View()->rect());
        }

        // The small display: the band of the two lower lines of every window, each second.
        pFrame->Action(QvCmd::SmallDisplay)->trigger();
        for (int nSecond : {6, 7, 8}) {
            QCOMPARE(tickAt(2, nSecond), QList<int>(3, 1));
            for (CClockFrame* pClock : frames)
                QCOMPARE(pClock->View()->LastRepaintRect(), kSmallSecondsBand);
        }
        // And back: the regular display again repaints only at the next minute.
        pFrame->Action(QvCmd::RegularDisplay)->trigger();
        // Minute 2 already had its repaint at second 4, and the detour through the small display
        // does not grant it another. The tick at 30 passes the half minute, after which 3:01
        // repaints.
        QCOMPARE(tickAt(2, 9), QList<int>(3, 0));
        QCOMPARE(tickAt(2, 30), QList<int>(3, 0));
        QCOMPARE(tickAt(3, 1), QList<int>(3, 1));
    }

    void drawsTheTextInsideItsBandsOnTheChosenBackground()
    {
        CClock clock = ClockAt(0, 0);
        clock.look.crText = 0x000000FF;        // red
        clock.look.crBackground = 0x00FF0000;  // blue
        LoneView lone(clock);
        SetNow(1995, 7, 14, 10, 8, 30);
        CQvView& view = *lone.pView;
        view.resize(300, 200);
        // The view is never shown: render() paints it into the image at the size set above, so the
        // pixels can be read without a window on the screen.
        QImage image(view.size(), QImage::Format_RGB32);
        view.render(&image);
        const ClockGeometry geo = ComputeClockGeometry(300, 200);
        QCOMPARE(image.pixelColor(0, 0), QColor(0, 0, 255));
        QCOMPARE(image.pixelColor(299, 199), QColor(0, 0, 255));
        int nInk = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Counts as ink what is more than half way from the blue background to the red
                // text. The fainter pixels of smoothed glyph edges are left out.
                if (c.red() > 128 && c.blue() < 128) {
                    ++nInk;
                    bool bInBand = false;
                    // Two rows of slack on either side of a line let glyphs overhang a little. For
                    // the first line, rows 23 to 71, ink is accepted from 21 to 73.
                    for (const QRect& band : geo.lines)
                        bInBand = bInBand || (y >= band.top() - 2 && y <= band.bottom() + 2);
                    QVERIFY2(bInBand, qPrintable(QStringLiteral("ink at %1, %2").arg(x).arg(y)));
                    QVERIFY(x > 10 && x < 290);
                }
            }
        }
        // Without this an image with no text at all would pass, as the checks in the loop run only
        // for ink pixels.
        QVERIFY(nInk > 500);
        // The name says whose time it is.
        QVERIFY2(view.accessibleName().endsWith(QStringLiteral(": 10:08 AM, Friday, 07/14/1995")),
                 qPrintable(view.accessibleName()));
        QCOMPARE(view.accessibleDescription(), QStringLiteral("10:08 AM\nFriday\n07/14/1995"));
    }

    void whiteKeepsTheWindowsOwnBackground()
    {
        LoneView lone(ClockAt(0, 0));
        CQvView& view = *lone.pView;
        view.resize(120, 90);
        QPalette pal = view.palette();
        // A base colour that is not white shows the difference between a view that takes the
        // palette's colour and one that paints white itself.
        pal.setColor(QPalette::Base, QColor(250, 240, 230));
        view.setPalette(pal);
        QImage image(view.size(), QImage::Format_RGB32);
        view.render(&image);
        QCOMPARE(image.pixelColor(1, 1), QColor(250, 240, 230));
    }

    void boldAndItalicFollowTheRecord()
    {
        // The large lines take the clock's weight; the weekday line is always of normal weight.
        CClock clock = ClockAt(0, 0);
        SetNow(1995, 7, 14, 10, 8, 30);
        // Counts the dark pixels in one line's band, drawn by a view built for this call, so a
        // change to the record must be made before calling.
        auto inkOfLine = [](const CClock& rec, int nLine) {
            LoneView lone(rec);
            lone.pView->resize(300, 200);
            QImage image(lone.pView->size(), QImage::Format_RGB32);
            lone.pView->render(&image);
            const QRect band = ComputeClockGeometry(300, 200).lines[static_cast<std::size_t>(nLine)];
            int nInk = 0;
            for (int y = band.top(); y <= band.bottom(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y).green() > 60 && image.pixelColor(x, y).red() < 100)
                        ++nInk;
            return nInk;
        };
        clock.look.nFontWeight = 700;
        const int nBoldTime = inkOfLine(clock, 0);
        const int nBoldWeekday = inkOfLine(clock, 1);
        clock.look.nFontWeight = 0;
        QVERIFY(inkOfLine(clock, 0) < nBoldTime);
        QCOMPARE(inkOfLine(clock, 1), nBoldWeekday);
    }

    // Closing a clock window by way of the window system must fail and change nothing: close()
    // returns false, the frame stays, and the record is still marked open, so the clock would not
    // be lost from the list.
    void clockWindowHasNoCloseButtonAndAReducedSystemMenu()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(), {StoredClock("Paris", "France", true)});
        QVERIFY(app.Start());
        // value() gives a null pointer when there is no such frame, so the check below fails
        // cleanly where at() would assert.
        CClockFrame* pFrame = app.Frame()->ClockFrames().value(0);
        QVERIFY(pFrame);
        QVERIFY(!pFrame->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QStringList items;
        // The menu texts carry an ampersand before their shortcut letter, which is stripped for
        // the comparison. The whole list is compared, so an added Close entry would fail.
        for (QAction* pAction : pFrame->systemMenu()->actions())
            items << QString(pAction->text()).remove(u'&');
        QCOMPARE(items, QStringList({"Move", "Size", "Minimize", "Maximize"}));
        QVERIFY(!pFrame->close());
        QCOMPARE(app.Frame()->ClockFrames().size(), 1);
        QVERIFY(app.Clocks().At(0).bOpen);
        QVERIFY(pFrame->windowIcon().availableSizes().contains(QSize(32, 32)));
        QCOMPARE(pFrame->View()->Clock(), 0);
        QCOMPARE(pFrame->Doc()->m_strCity, std::string("Paris"));
    }

    void doubleClickShowsTheFactsOfTheClocksCity()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(), {StoredClock("Paris", "France", true)});
        QVERIFY(app.Start());
        CQvView* pView = app.Frame()->ClockFrames().value(0)->View();
        BoxRecorder boxes;
        QTest::mouseDClick(pView, Qt::LeftButton);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Facts about Paris, France"));
        QCOMPARE(boxes.Last().strText, QStringLiteral("Country code: 33"));

        // With the city file gone, the second double-click must fail. This shows that the facts
        // are read from the file at each double-click and not kept from the start of the program.
        QVERIFY(QFile::remove(QString::fromStdString(app.Folder().CityFile())));
        QTest::mouseDClick(pView, Qt::LeftButton);
        QCOMPARE(boxes.Count(), 2);
        // The reason is taken from strerror, since its wording differs between platforms.
        QCOMPARE(boxes.Last().strText,
                 QStringLiteral("Command failed.\nThe file, cityinfo.dat, can't be read: ") +
                     QString::fromUtf8(std::strerror(ENOENT)) + ".");
    }

    void lookChangesReachTheViewAndTheTitles()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(), {StoredClock("Paris", "France", true)});
        QVERIFY(app.Start());
        CClockFrame* pFrame = app.Frame()->ClockFrames().value(0);
        // Changed through the list alone: the windows follow because the list tells them.
        ClockLook look = app.Clocks().At(0).look;
        // This is a copy of the record's look, so the change reaches the clock only through
        // SetLook.
        look.crBackground = 0x00123456;
        app.Clocks().SetLook(0, look);
        app.Clocks().RenameClock(0, "Home", true);
        // The colour reference is blue, green, red from the high byte down.
        QCOMPARE(pFrame->View()->grab().toImage().pixelColor(0, 0), QColor(0x56, 0x34, 0x12));
        // The new name must arrive in two places: the clock window's own title and the main
        // window's, which adds it after the program's name.
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Home"));
        QCOMPARE(app.Frame()->windowTitle(), QStringLiteral("Quorvel - Home"));
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the code moc
// generates for it has to be included at the end. Without it the program does not link.
QTEST_MAIN(TestClockView)
#include "test_clockview.moc"

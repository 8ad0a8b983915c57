#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

#include "app/clockview.h"
#include "app/noticebar.h"
#include "app/offsetchangenotices.h"
#include "moment/shownmoment.h"
#include "resources/appresources.h"
#include "resources/commandids.h"
#include "tests/support/appfixture.h"
#include "tests/support/testservices.h"
#include "timeslider/timeslider.h"
#include "timeslider/workinghoursdlg.h"

using namespace appfixture;

namespace {

// Paris (base), Tokyo and Lima, Lima's window active, at noon in Paris on Friday 31 March 1995:
// Paris goes onto summer time at 2 am on Sunday 2 April.
void StartThreeClocks(StartedApp& app)
{
    WriteWorldCities(app.Folder());
    WriteClocks(app.Folder(),
                {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan"), StoredClock("Lima", "Peru")});
    SetNow(1995, 3, 31, 12, 0, 0);
    QVERIFY(app.Start());
    // The keys of the window reach it only while it is the active one.
    QApplication::setActiveWindow(app.Frame());
    QVERIFY(QTest::qWaitForWindowActive(app.Frame()));
}

CQvView* ViewOf(const StartedApp& app, int nClock)
{
    return app.Frame()->FrameOfClock(nClock)->View();
}

QString TimeLine(const StartedApp& app, int nClock)
{
    return ViewOf(app, nClock)->CurrentLines()[app.Frame()->Mode() == DisplayMode::Small ? 2 : 0];
}

}  // namespace

class TestTimeSlider : public QObject {
    Q_OBJECT
private slots:
    void init() { fixture::SetService(&CServices::messageBox, {}); }

    void controlsAreNamedForAScreenReader()
    {
        StartedApp app;
        StartThreeClocks(app);
        CTimeSlider* pSlider = app.Frame()->TimeSlider();
        QVERIFY(pSlider->isVisible());
        QCOMPARE(pSlider->Slider()->accessibleName(), QStringLiteral("Show time"));
        QCOMPARE(pSlider->NowButton()->text(), QStringLiteral("Now"));
        QCOMPARE(pSlider->TypedField()->accessibleName(), QStringLiteral("Time to show"));
        QVERIFY(!pSlider->NowButton()->isEnabled());
        // Alt+T, the label's key, reaches the slider.
        QTest::keyClick(app.Frame(), Qt::Key_T, Qt::AltModifier);
        QVERIFY(pSlider->Slider()->hasFocus());
    }

    // Arrows by 15 minutes, Page Up by an hour; two days on, Paris is on summer time and its clock
    // says so, the others not; Escape brings every clock back to now.
    void stepsMoveEveryClockThroughItsOwnRules()
    {
        StartedApp app;
        StartThreeClocks(app);
        CMainFrame* pFrame = app.Frame();
        CTimeSlider* pSlider = pFrame->TimeSlider();
        QCOMPARE(TimeLine(app, 1), QStringLiteral("08:00 PM"));
        pSlider->Slider()->setFocus();
        QTest::keyClick(pSlider->Slider(), Qt::Key_Right);
        QCOMPARE(TimeLine(app, 1), QStringLiteral("08:15 PM"));
        QCOMPARE(ViewOf(app, 1)->ShiftMark(), QStringLiteral("+15 min"));
        QTest::keyClick(pSlider->Slider(), Qt::Key_PageUp);
        QCOMPARE(ViewOf(app, 0)->ShiftMark(), QStringLiteral("+1 h"));
        QTest::keyClick(pSlider->Slider(), Qt::Key_Left);
        QTest::keyClick(pSlider->Slider(), Qt::Key_PageDown);
        // Through now, which is now again, and on back.
        QVERIFY(pSlider->Moment().IsNow());
        QTest::keyClick(pSlider->Slider(), Qt::Key_Left);
        QCOMPARE(ViewOf(app, 0)->ShiftMark(), QStringLiteral("-15 min"));
        QCOMPARE(TimeLine(app, 0), QStringLiteral("11:45 AM"));
        QVERIFY(pSlider->NowButton()->isEnabled());

        pSlider->ShowShift(2 * kSecondsPerDay);
        QCOMPARE(TimeLine(app, 0), QStringLiteral("01:00 PM"));
        QCOMPARE(ViewOf(app, 0)->CurrentLines()[1], QStringLiteral("Sunday"));
        QCOMPARE(TimeLine(app, 1), QStringLiteral("08:00 PM"));
        QCOMPARE(TimeLine(app, 2), QStringLiteral("06:00 AM"));
        // Every clock says it shows another moment, in its window and to a screen reader.
        for (int nClock = 0; nClock < 3; ++nClock) {
            CQvView* pView = ViewOf(app, nClock);
            QCOMPARE(pView->ShiftMark(), QStringLiteral("+2 d"));
            pView->repaint();
            QVERIFY2(pView->accessibleName().contains(QStringLiteral("shown at +2 d from now")),
                     qPrintable(pView->accessibleName()));
        }
        QCOMPARE(pFrame->statusBar()->currentMessage(),
                 QStringLiteral("Showing 06:00 AM Sun 02 Apr in Lima - Esc for now"));
        pFrame->Action(QvCmd::TwentyFourHourClock)->trigger();
        QCOMPARE(pFrame->statusBar()->currentMessage(),
                 QStringLiteral("Showing 06:00 Sun 02 Apr in Lima - Esc for now"));

        // Only what is shown moved: the clocks keep their offsets of now, the base offset too.
        QCOMPARE(app.Clocks().BaseOffset(), (WestOffset{-1, 0}));
        QCOMPARE(app.Clocks().At(0).offset, (WestOffset{-1, 0}));

        QTest::keyClick(pSlider->Slider(), Qt::Key_Escape);
        QVERIFY(pSlider->Moment().IsNow());
        QCOMPARE(TimeLine(app, 0), QStringLiteral("12:00"));
        QVERIFY(ViewOf(app, 0)->ShiftMark().isEmpty());
        QCOMPARE(pFrame->statusBar()->currentMessage(), QString::fromUtf8(kIdlePrompt));
        QVERIFY(!pSlider->NowButton()->isEnabled());
        QCOMPARE(pSlider->Slider()->value(), 0);
    }

    void typedTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tokyo");   // Tokyo's clock afterwards
        QTest::addColumn<QString>("reason");  // beside the field, empty when taken
        QTest::newRow("later today in Lima") << "16:00"
                                             << "06:00 AM"
                                             << "";
        QTest::newRow("tomorrow morning in Lima") << "tomorrow 9am"
                                                  << "11:00 PM"
                                                  << "";
        QTest::newRow("an hour out of range") << "25:00"
                                              << "08:00 PM"
                                              << "The hour must be 0 to 23";
        QTest::newRow("not a time") << "soon"
                                    << "08:00 PM"
                                    << "Not a time: type 16:00, 4pm or tomorrow 9am";
    }

    // A typed time is read in the active clock's city (Lima); a bad text is refused in place.
    void typedTimes()
    {
        QFETCH(QString, text);
        QFETCH(QString, tokyo);
        QFETCH(QString, reason);
        StartedApp app;
        StartThreeClocks(app);
        CTimeSlider* pSlider = app.Frame()->TimeSlider();
        QCOMPARE(app.Frame()->ActiveClockFrame()->Clock(), 2);
        QLineEdit* pField = pSlider->TypedField();
        pField->setFocus();
        QTest::keyClicks(pField, text);
        QTest::keyClick(pField, Qt::Key_Return);
        QCOMPARE(TimeLine(app, 1), tokyo);
        QCOMPARE(pSlider->ReasonLabel()->text(), reason);
        QCOMPARE(pSlider->ReasonLabel()->isVisible(), !reason.isEmpty());
        QCOMPARE(pSlider->Moment().IsNow(), !reason.isEmpty());
        QCOMPARE(pField->text(), text);
        if (!reason.isEmpty())
            QCOMPARE(pField->accessibleDescription(), reason);
    }

    void dayPartFollowsTheMoment_data()
    {
        QTest::addColumn<int>("nShiftMinutes");
        QTest::addColumn<QString>("tokyo");  // Tokyo's part of the day
        QTest::addColumn<QString>("lima");
        QTest::newRow("now: 8 pm in Tokyo, 6 am in Lima") << 0 << "evening"
                                                          << "night";
        QTest::newRow("+2 h: 10 pm in Tokyo, 8 am in Lima") << 120 << "night"
                                                            << "early morning";
        QTest::newRow("+11 h 30 min: 7:30 am in Tokyo, 5:30 pm in Lima") << 690 << "early morning"
                                                                         << "evening";
        QTest::newRow("+14 h: 10 am in Tokyo, 8 pm in Lima") << 840 << "working hours"
                                                             << "evening";
        QTest::newRow("-4 h: 4 pm in Tokyo, 2 am in Lima") << -240 << "working hours"
                                                           << "night";
    }

    // Each clock says which part of its day its city is in at the moment shown, to a screen
    // reader too.
    void dayPartFollowsTheMoment()
    {
        QFETCH(int, nShiftMinutes);
        QFETCH(QString, tokyo);
        QFETCH(QString, lima);
        StartedApp app;
        StartThreeClocks(app);
        app.Frame()->TimeSlider()->ShowShift(std::int64_t{nShiftMinutes} * 60);
        QCOMPARE(ViewOf(app, 1)->DayPartName(), tokyo);
        QCOMPARE(ViewOf(app, 2)->DayPartName(), lima);
        ViewOf(app, 1)->repaint();
        QVERIFY(ViewOf(app, 1)->accessibleDescription().endsWith(u'\n' + tokyo));
    }

    // Working Hours...: the default hours and a clock's own, kept in the settings; hours that end
    // before they begin are refused in place.
    void workingHoursDialogSetsTheHoursTheMarksFollow()
    {
        StartedApp app;
        StartThreeClocks(app);
        CMainFrame* pFrame = app.Frame();
        QCOMPARE(pFrame->Action(QvCmd::WorkingHours)->text(), QStringLiteral("&Working Hours..."));
        QCOMPARE(ViewOf(app, 1)->DayPartName(), QStringLiteral("evening"));
        {
            CWorkingHoursDlg dlg(app.pApp->Settings(), "Tokyo", pFrame);
            QVERIFY(!dlg.OwnStart()->isEnabled());
            QCOMPARE(dlg.DefaultStart()->value(), 9);
            QCOMPARE(dlg.DefaultEnd()->value(), 17);
            QTest::mouseClick(dlg.OwnHours(), Qt::LeftButton, {}, QPoint(4, dlg.OwnHours()->height() / 2));
            QVERIFY(dlg.OwnStart()->isEnabled());
            dlg.OwnStart()->setValue(20);
            dlg.OwnEnd()->setValue(20);
            dlg.accept();
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            QCOMPARE(dlg.ReasonLabel()->text(), QStringLiteral("The working hours must end after they begin."));
            QVERIFY(!app.pApp->Settings().OwnWorkingHours("Tokyo"));
            dlg.OwnEnd()->setValue(24);
            dlg.DefaultStart()->setValue(6);
            dlg.accept();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        QCOMPARE(app.pApp->Settings().OwnWorkingHours("Tokyo"), (std::optional<WorkingHours>{{20, 24}}));
        QCOMPARE(app.pApp->Settings().DefaultWorkingHours(), (WorkingHours{6, 17}));
        QCOMPARE(ViewOf(app, 1)->DayPartName(), QStringLiteral("working hours"));
        // Lima at 6 am: work begins now by the new default hours.
        QCOMPARE(ViewOf(app, 2)->DayPartName(), QStringLiteral("working hours"));
        {
            CWorkingHoursDlg dlg(app.pApp->Settings(), "Tokyo", pFrame);
            QVERIFY(dlg.OwnHours()->isChecked());
            dlg.OwnHours()->setChecked(false);
            dlg.accept();
        }
        QVERIFY(!app.pApp->Settings().OwnWorkingHours("Tokyo"));
        QCOMPARE(ViewOf(app, 1)->DayPartName(), QStringLiteral("evening"));
    }

    // A clock whose city changes its offset within 7 days says so in its tooltip and its facts,
    // and on the day before once in the notice bar.
    void comingChangeIsToldBeforeItComes()
    {
        StartedApp app;
        StartThreeClocks(app);  // Friday 31 March: Paris goes forward on Sunday
        CMainFrame* pFrame = app.Frame();
        const QString paris = QStringLiteral("Clocks go forward 1 hour on Sun 02 Apr at 02:00 AM, Paris time");
        QCOMPARE(ViewOf(app, 0)->OffsetChangeNote(), paris);
        QVERIFY(ViewOf(app, 1)->OffsetChangeNote().isEmpty());
        QVERIFY(!pFrame->NoticeBar()->HasNotice(COffsetChangeNotices::NoticeKey("Paris")));
        BoxRecorder boxes;
        MdiArea(pFrame)->setActiveSubWindow(pFrame->FrameOfClock(0));
        pFrame->Action(QvCmd::CityFacts)->trigger();
        QCOMPARE(boxes.Count(), 1);
        QVERIFY2(boxes.Last().strText.endsWith(u'\n' + paris), qPrintable(boxes.Last().strText));

        // Saturday: the day before.
        SetNow(1995, 4, 1, 9, 0, 0);
        emit pFrame->offsetsRecomputed();
        const QString key = COffsetChangeNotices::NoticeKey("Paris");
        QVERIFY(pFrame->NoticeBar()->HasNotice(key));
        QCOMPARE(pFrame->NoticeBar()->NoticeText(key), paris);
        // Once: a notice closed stays closed.
        pFrame->NoticeBar()->RemoveNotice(key);
        SetNow(1995, 4, 1, 9, 30, 0);
        emit pFrame->offsetsRecomputed();
        QVERIFY(!pFrame->NoticeBar()->HasNotice(key));
    }

    // The small display shows the moment too, without the control; Escape still brings now back.
    void smallDisplayShowsTheMomentAndEscapeEndsIt()
    {
        StartedApp app;
        StartThreeClocks(app);
        CMainFrame* pFrame = app.Frame();
        pFrame->TimeSlider()->ShowShift(-3 * 3600 - 30 * 60);
        pFrame->Action(QvCmd::SmallDisplay)->trigger();
        QVERIFY(!pFrame->TimeSlider()->isVisible());
        QCOMPARE(TimeLine(app, 1), QStringLiteral("04:30:00 PM"));
        QCOMPARE(ViewOf(app, 1)->ShiftMark(), QStringLiteral("-3 h 30 min"));
        QTest::keyClick(ViewOf(app, 1), Qt::Key_Escape);
        QVERIFY(pFrame->TimeSlider()->Moment().IsNow());
        QCOMPARE(TimeLine(app, 1), QStringLiteral("08:00:00 PM"));
        pFrame->Action(QvCmd::RegularDisplay)->trigger();
        QVERIFY(pFrame->TimeSlider()->isVisible());
    }
};

QTEST_MAIN(TestTimeSlider)
#include "test_timeslider.moc"

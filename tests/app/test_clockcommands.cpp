/*
 * Runs the clock commands on a bare ClockList, without a main window, and checks three results of
 * each: the clock records, the message boxes shown and the changes the list told its listeners. A
 * test fills a list, attaches a WindowsRecorder, and prepares the answer to the coming dialog with
 * WhenModal or a replaced service. Only then does it call the command, because the command runs
 * its dialog before it returns. The city file and the current time come from init and are the same
 * for every test.
 */
#include <cerrno>
#include <cstring>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/clockcommands.h"
#include "app/clockview.h"
#include "app/clockwindows.h"
#include "app/renameclockdlg.h"
#include "citydialogs/selectcitydlg.h"
#include "citydialogs/timediffdlg.h"
#include "platform/fontcolordlg.h"
#include "platform/fonts.h"
#include "platform/simplecombo.h"
#include "resources/commandids.h"
#include "resources/dlg_renameclock.h"
#include "resources/dlg_selectcity.h"
#include "resources/dlg_timediff.h"
#include "tests/support/cityfixture.h"
#include "tests/support/testappservices.h"
#include "tests/support/testclocks.h"
#include "tests/support/testservices.h"
#include "timemodel/clocklist.h"

using namespace fixture;

namespace {

// The main window as the commands see it: records what the clock list tells it (a clock opened or
// closed, a change of look or name, a change of the base or the offsets).
class WindowsRecorder final : public IClockWindows {
public:
    // The listener keeps a pointer to this recorder and the destructor uses the list again, so the
    // list has to outlive the recorder. The tests declare the ClockList first for that reason:
    // locals are destroyed in reverse order.
    WindowsRecorder(ClockList& clocks, const WorkFolder& folder) : m_clocks(clocks), m_folder(folder)
    {
        // Several changes share one record: a new look and a new name both land in `changed`, a
        // new base and new offsets both raise nOffsetsChanged. A test can see that one of the pair
        // happened, not which one.
        m_nListener = clocks.AddListener([this](ClockChange change, int nClock) {
            if (change == ClockChange::Opened)
                opened.push_back(nClock);
            else if (change == ClockChange::Closed)
                closed.push_back(nClock);
            else if (change == ClockChange::LookChanged || change == ClockChange::Renamed)
                changed.push_back(nClock);
            else if (change == ClockChange::BaseChanged || change == ClockChange::OffsetsChanged)
                ++nOffsetsChanged;
        });
    }
    // Without this the list would keep a callback into a destroyed recorder and call it at its
    // next change.
    ~WindowsRecorder() { m_clocks.RemoveListener(m_nListener); }
    QWidget* MainWindow() override { return nullptr; }
    const WorkFolder& Folder() const override { return m_folder; }

    // Counts notifications, not clocks: a base change that moves every clock still adds 1.
    int nOffsetsChanged = 0;
    // Clock indexes in the order they were told, so comparing with a list checks the number of
    // notifications as well as the clock.
    QList<int> opened;
    QList<int> closed;
    QList<int> changed;

private:
    // Borrowed, like the folder: the recorder owns neither.
    ClockList& m_clocks;
    const WorkFolder& m_folder;
    // The handle AddListener returned, needed to remove this listener and no other.
    int m_nListener = 0;
};


// The reminder that follows a change of the base clock, whose wording lives with the command.
bool IsBaseReminder(const MessageBoxRequest& box)
{
    // Only the first sentence of the text is compared, so the rest of the reminder can be reworded
    // without touching the tests. The icon matters: the "already the base clock" box has the same
    // caption but a warning icon.
    return box.strCaption == QStringLiteral("Reminder") && box.icon == MsgIcon::Information &&
        box.strText.startsWith(QStringLiteral("You've changed the base clock."));
}

// Picks a city in the picker that the command is about to run, ticks the box or not, and OKs.
void PickWhenShown(const QString& city, bool bStartClock)
{
    // The city and the tick are captured by value because the handler runs later, inside the
    // command's dialog, when this function has already returned.
    WhenModal<CSelectCityDlg>([city, bStartClock](CSelectCityDlg* pPicker) {
        pPicker->CityList()->SetCurSel(pPicker->CityList()->FindStringExact(city));
        // Sets the state outright. A click would toggle it, and the result would then depend on
        // how the picker starts.
        Control<QCheckBox>(pPicker, IdSelectCity::StartClock)->setChecked(bStartClock);
        QTest::mouseClick(Control<QPushButton>(pPicker, CtlId::Ok), Qt::LeftButton);
    });
}

}  // namespace

class TestClockCommands : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each row of a data-driven one. The
    // city file is therefore written afresh every time, even after a test that deleted it.
    void init()
    {
        m_pDir = std::make_unique<WorkDir>();
        // A date in July puts New York on summer time: its standard 5 hours west become 4. A
        // winter date would break the offsets expected below.
        SetNow(1995, 7, 1, 12, 0, 0);
        // The order counts: the French Paris stands before the American one, and the facts test
        // expects the first record of the name. The flag after the minutes marks east, so Delhi's
        // 5, 30, true becomes -5 and -30 in a clock, where west is positive.
        WriteCities({City("Paris", "France", 1, 0, true, "Country code 33"),
                     WithSummerTime(City("New York", "USA", 5, 0, false)), City("Delhi", "India", 5, 30, true),
                     City("Paris", "USA", 6, 0, false)},
                    Folder().CityFile());
    }
    // Qt Test calls this even when a check failed halfway. The replaced services are shared by all
    // tests, and some of their lambdas refer to locals of the test that set them, so they must not
    // survive it.
    void cleanup()
    {
        SetService(&CAppServices::now, {});
        fixture::SetService(&CServices::fontDialog, {});
        fixture::SetService(&CServices::colorDialog, {});
        m_pDir.reset();
    }

    void selectACityOpensANewClock()
    {
        ClockList clocks;
        WindowsRecorder windows(clocks, Folder());
        BoxRecorder boxes;
        // Has to come before the command, which does not return until its picker has been
        // answered.
        PickWhenShown("New York", true);
        CmdSelectCity(clocks, windows);
        QCOMPARE(clocks.Count(), 1);
        QCOMPARE(windows.opened, QList<int>{0});
        const CClock& clock = clocks.At(0);
        QCOMPARE(clock.strCity, std::string("New York"));
        QCOMPARE(clock.strCountry, std::string("USA"));
        QCOMPARE(int(clock.offset.nHours), 4);  // summer time in July
        QCOMPARE(int(clock.offset.nMinutes), 0);
        QCOMPARE(clock.strAltName, std::string("An alternative name"));
        QCOMPARE(clock.look.strFontFace, std::string("Times New Roman"));
        // 700 is the weight stored for bold, 0 for anything lighter; a new clock starts bold.
        QCOMPARE(int(clock.look.nFontWeight), 700);
        QCOMPARE(clock.look.crText, 0x00007F00u);
        QCOMPARE(clock.look.crBackground, 0x00FFFFFFu);
        QCOMPARE(int(clock.bBase), 0);
        QCOMPARE(int(clock.bOpen), 1);
        QCOMPARE(int(clock.bSmallShown), 1);
        QCOMPARE(int(clock.bUseAltName), 0);
        QCOMPARE(boxes.Count(), 0);

        // East of Greenwich the minutes carry the sign too.
        PickWhenShown("Delhi", true);
        CmdSelectCity(clocks, windows);
        QCOMPARE(clocks.Count(), 2);
        // Both parts are negative, so -5 and -30 together mean 5 hours 30 minutes east. With a
        // positive minute part the sum would be -4:30.
        QCOMPARE(int(clocks.At(1).offset.nHours), -5);
        QCOMPARE(int(clocks.At(1).offset.nMinutes), -30);
    }

    void selectACityWithoutTheTickOrWithCancelOpensNothing()
    {
        ClockList clocks;
        WindowsRecorder windows(clocks, Folder());
        PickWhenShown("Delhi", false);
        CmdSelectCity(clocks, windows);
        // Here the box is ticked and only Cancel stands in the way, while the first half pressed
        // OK without the tick. Each condition is thus tested alone.
        WhenModal<CSelectCityDlg>([](CSelectCityDlg* pPicker) {
            Control<QCheckBox>(pPicker, IdSelectCity::StartClock)->setChecked(true);
            QTest::mouseClick(Control<QPushButton>(pPicker, CtlId::Cancel), Qt::LeftButton);
        });
        CmdSelectCity(clocks, windows);
        QCOMPARE(clocks.Count(), 0);
        QVERIFY(windows.opened.isEmpty());
    }

    void duplicateClockIsRefusedWithTheOpenClocksCountry()
    {
        ClockList clocks;
        // An open clock for "Paris" of the USA; picking the French Paris names the USA.
        AddTestClock(clocks, "Paris", "USA", 6, 0, false);
        // Attached after the existing clock was added, so `opened` can hold nothing but the work
        // of the command.
        WindowsRecorder windows(clocks, Folder());
        BoxRecorder boxes;
        PickWhenShown("Paris", true);
        CmdSelectCity(clocks, windows);
        QCOMPARE(clocks.Count(), 1);
        QVERIFY(windows.opened.isEmpty());
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText, QString("There is already a clock for\nParis, USA."));
        QCOMPARE(boxes.Last().strCaption, QString("Warning"));
        QCOMPARE(boxes.Last().icon, MsgIcon::Warning);
        QVERIFY(boxes.Last().pOwner == nullptr);
    }

    void closedClockOfTheCityDoesNotCount()
    {
        ClockList clocks;
        const int n = AddTestClock(clocks, "Delhi", "India", -5, -30, false);
        clocks.CloseClock(n);
        BoxRecorder boxes;
        // The return value goes with the box: true when the warning was shown, false when there
        // was nothing to warn about. Of the three calls here only the second shows one, hence the
        // count of 1 below.
        QVERIFY(!WarnIfClockOpen(clocks, "Delhi"));
        // The latest clock of the city decides, not an earlier one.
        AddTestClock(clocks, "Delhi", "India", -5, -30, false);
        QVERIFY(WarnIfClockOpen(clocks, "Delhi"));
        // The city name is compared with regard to case, so "delhi" finds no clock.
        QVERIFY(!WarnIfClockOpen(clocks, "delhi"));
        QCOMPARE(boxes.Count(), 1);

        // A second clock for a city whose first was closed in this run is a new record.
        WindowsRecorder windows(clocks, Folder());
        // Index 1 is the second Delhi record. With it closed, both are closed and the city is free
        // again.
        clocks.CloseClock(1);
        PickWhenShown("Delhi", true);
        CmdSelectCity(clocks, windows);
        // Closing keeps the record in the list, so the indexes of other clocks never shift. The
        // new clock comes after the two closed ones and gets index 2.
        QCOMPARE(clocks.Count(), 3);
        QCOMPARE(windows.opened, QList<int>{2});
        QCOMPARE(boxes.Count(), 1);
    }

    // The boxes fill names into patterns: a name holding a pattern's own marks ("%1", "%2") still
    // shows as it was typed.
    void namesHoldingPercentMarksShowAsTyped()
    {
        ClockList clocks;
        WindowsRecorder windows(clocks, Folder());
        // Filling the pattern with one arg() after another would fail here: once "50%2 Town"
        // stands in for %1, the next arg() would also replace the %2 inside the name.
        AddTestClock(clocks, "50%2 Town", "%1land", 5, 0, true);
        const int nOther = AddTestClock(clocks, "Big%1", "%2ia", -1, 0, false);
        // One answer for every box. No ends the base change after its question, so the question
        // stays the last box recorded.
        BoxRecorder boxes(MsgResult::No);
        QVERIFY(WarnIfClockOpen(clocks, "50%2 Town"));
        QCOMPARE(boxes.Last().strText, QString("There is already a clock for\n50%2 Town, %1land."));
        QCOMPARE(ChangeBaseClock(clocks, nOther), 0);
        QCOMPARE(boxes.Last().strText,
                 QString("The old base clock is on 50%2 Town.\nThe new base clock will be on "
                         "Big%1.\n\nDo you really want to change that?"));
    }

    void changeBaseClockToTheBaseItselfOnlyReminds()
    {
        ClockList clocks;
        WindowsRecorder windows(clocks, Folder());
        const int nBase = AddTestClock(clocks, "New York", "USA", 5, 0, true);
        BoxRecorder boxes;
        // 0 means that the base did not change. The same value comes back when the user answers
        // No, so the caller needs no special case for choosing the base itself.
        QCOMPARE(ChangeBaseClock(clocks, nBase), 0);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText, QString("This is already the base clock!"));
        QCOMPARE(boxes.Last().strCaption, QString("Reminder"));
        QCOMPARE(boxes.Last().icon, MsgIcon::Warning);
        QCOMPARE(int(clocks.At(nBase).bBase), 1);
    }

    void changeBaseClockAnsweredNoChangesNothing()
    {
        ClockList clocks;
        WindowsRecorder windows(clocks, Folder());
        const int nBase = AddTestClock(clocks, "New York", "USA", 5, 0, true);
        const int nOther = AddTestClock(clocks, "Paris", "France", -1, 0, false);
        BoxRecorder boxes(MsgResult::No);
        QCOMPARE(ChangeBaseClock(clocks, nOther), 0);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText,
                 QString("The old base clock is on New York.\nThe new base clock will be on "
                         "Paris.\n\nDo you really want to change that?"));
        QCOMPARE(boxes.Last().strCaption, QString("Confirmation"));
        QCOMPARE(boxes.Last().icon, MsgIcon::Question);
        QCOMPARE(boxes.Last().buttons, MsgButtons::YesNo);
        QCOMPARE(int(clocks.At(nBase).bBase), 1);
        QCOMPARE(int(clocks.At(nOther).bBase), 0);
        // BaseHours follows the base clock's offset: still New York's 5, not the -1 of Paris.
        QCOMPARE(int(clocks.BaseHours()), 5);
    }

    void changeBaseClockAnsweredYesMovesTheRole()
    {
        ClockList clocks;
        WindowsRecorder windows(clocks, Folder());
        const int nBase = AddTestClock(clocks, "New York", "USA", 5, 0, true);
        const int nOther = AddTestClock(clocks, "Delhi", "India", -5, -30, false);
        // Yes answers the question and is also handed to the reminder that follows it, which makes
        // two boxes for one change.
        BoxRecorder boxes(MsgResult::Yes);
        QCOMPARE(ChangeBaseClock(clocks, nOther), 1);
        QCOMPARE(boxes.Count(), 2);
        QVERIFY(IsBaseReminder(boxes.Last()));
        // The old base has to lose its mark in the same step, or two clocks would claim the role.
        QCOMPARE(int(clocks.At(nBase).bBase), 0);
        QCOMPARE(int(clocks.At(nOther).bBase), 1);
        QCOMPARE(clocks.FindBaseClock(), nOther);
        // The base offset moves with the role, from 5 and 0 to Delhi's -5 and -30.
        QCOMPARE(int(clocks.BaseHours()), -5);
        QCOMPARE(int(clocks.BaseMinutes()), -30);
    }

    void changeBaseClockWithoutABaseClockYet()
    {
        ClockList clocks;
        const int nClock = AddTestClock(clocks, "Delhi", "India", -5, -30, false);
        BoxRecorder boxes(MsgResult::Yes);
        WindowsRecorder windows(clocks, Folder());
        // Goes through the command instead of ChangeBaseClock, so the question, the reminder and
        // the notification are checked in one pass.
        CmdChooseBaseClock(clocks, nClock, windows);
        // The question is the first box and the reminder the last. Without an old base the first
        // line of the question says so instead of naming a city.
        QCOMPARE(boxes.Boxes().first().strText,
                 QString("There is no base clock yet.\nThe new base clock will be on Delhi.\n\n"
                         "Do you really want to change that?"));
        QVERIFY(IsBaseReminder(boxes.Last()));
        QCOMPARE(int(clocks.At(nClock).bBase), 1);
        QCOMPARE(int(clocks.BaseMinutes()), -30);
        // A move of the base is not told as a change of one clock's look or name, so a window
        // listening only for those would miss it.
        QVERIFY(windows.changed.isEmpty());
        QCOMPARE(windows.nOffsetsChanged, 1);  // every window repaints at once
    }

    void chooseBaseClockRepaintsOnlyOnAChange_data()
    {
        QTest::addColumn<bool>("bChooseTheBase");
        // The answer travels as an int and is cast back to MsgResult in the test.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("nRepaints");
        QTest::newRow("Yes") << false << int(MsgResult::Yes) << 1;
        QTest::newRow("No") << false << int(MsgResult::No) << 0;
        // This path shows a warning with nothing to decide, so Ok is the answer and no repaint may
        // follow.
        QTest::newRow("already the base clock") << true << int(MsgResult::Ok) << 0;
    }

    void chooseBaseClockRepaintsOnlyOnAChange()
    {
        QFETCH(bool, bChooseTheBase);
        QFETCH(int, answer);
        QFETCH(int, nRepaints);
        ClockList clocks;
        const int nBase = AddTestClock(clocks, "New York", "USA", 5, 0, true);
        const int nOther = AddTestClock(clocks, "Delhi", "India", -5, -30, false);
        BoxRecorder boxes(static_cast<MsgResult>(answer));
        WindowsRecorder windows(clocks, Folder());
        CmdChooseBaseClock(clocks, bChooseTheBase ? nBase : nOther, windows);
        QCOMPARE(windows.nOffsetsChanged, nRepaints);
    }

    void closeRefusesTheBaseClock()
    {
        ClockList clocks;
        const int nBase = AddTestClock(clocks, "New York", "USA", 5, 0, true);
        const int nOther = AddTestClock(clocks, "Delhi", "India", -5, -30, false);
        WindowsRecorder windows(clocks, Folder());
        // The command comes from the clock's own window, which owns the warning.
        DisplayMode mode = DisplayMode::Regular;
        // The context holds pointers to the list, the recorder and the mode, so all three are
        // declared before the views that use them.
        const ClockViewContext ctx{&clocks, &windows, &mode};
        CQvView baseView(ctx, nBase);
        CQvView otherView(ctx, nOther);
        BoxRecorder boxes;
        // A copy of the whole record, so the comparison after the refusal covers every field, not
        // only the open flag.
        const CClock before = clocks.At(nBase);
        // False tells the caller that the clock stays open. The refusal depends on the base mark
        // alone: the other clock closes without a box.
        QVERIFY(!CmdCloseClock(clocks, nBase, &baseView));
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText,
                 QString("This is the base clock. You can't close\nit without specifying a new base clock!"));
        QCOMPARE(boxes.Last().strCaption, QString("Warning"));
        QCOMPARE(boxes.Last().icon, MsgIcon::Warning);
        QCOMPARE(boxes.Last().buttons, MsgButtons::Ok);
        QCOMPARE(boxes.Last().pOwner, static_cast<QWidget*>(&baseView));
        QVERIFY(windows.closed.isEmpty());
        QVERIFY(clocks.At(nBase) == before);

        QVERIFY(CmdCloseClock(clocks, nOther, &otherView));
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(windows.closed, QList<int>{nOther});
        QCOMPARE(int(clocks.At(nOther).bOpen), 0);
        // Closing clears both marks, open and shown in the small display. The record itself stays,
        // which is why the count remains 2.
        QCOMPARE(int(clocks.At(nOther).bSmallShown), 0);
        QCOMPARE(clocks.Count(), 2);
        // Not written at the next exit.
        QCOMPARE(clocks.OpenClocksImage().size(), sizeof(ClockRecord));
    }

    void fontStoresFaceWeightItalicAndColour_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("storedFace");
        QTest::addColumn<int>("storedWeight");
        QTest::newRow("bold") << "Liberation Serif" << int(QFont::Bold) << false << "Liberation Serif" << 700;
        QTest::newRow("regular") << "Liberation Sans" << int(QFont::Normal) << false << "Liberation Sans" << 0;
        // The rows on either side of bold mark the limit: demibold, just below it, is stored as 0,
        // while black, above it, is stored as 700. Only these two weights are kept.
        QTest::newRow("demibold is not bold")
            << "Liberation Sans" << int(QFont::DemiBold) << false << "Liberation Sans" << 0;
        QTest::newRow("black counts as bold")
            << "Liberation Sans" << int(QFont::Black) << true << "Liberation Sans" << 700;
        // The first 28 characters end with "Uvwxyz" and the 29th is the space after it. The cut
        // falls there and the trailing space is kept, as the expected name shows.
        QTest::newRow("31 characters keep 29")
            << "Abcdefghij Klmnopqrst Uvwxyz 12" << int(QFont::Normal) << true << "Abcdefghij Klmnopqrst Uvwxyz " << 0;
    }
    void fontStoresFaceWeightItalicAndColour()
    {
        QFETCH(QString, face);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QFETCH(QString, storedFace);
        QFETCH(int, storedWeight);
        ClockList clocks;
        const int n = AddTestClock(clocks, "Delhi", "India", -5, -30, false);
        WindowsRecorder windows(clocks, Folder());
        QColor preset;
        // Stands in for the font dialog: it notes the colour the command offers as a start and
        // returns the row's font with pure blue. The locals are captured by reference, which works
        // because the command calls it before this test ends.
        fixture::SetService(&CServices::fontDialog, [&](const FontColorChoice& p) -> std::optional<FontColorChoice> {
            preset = p.color;
            QFont font(face);
            font.setFamily(face);
            font.setWeight(QFont::Weight(weight));
            font.setItalic(italic);
            // The size and the underline are chosen as well, to give the command a font with more
            // than the four things checked below.
            font.setPointSize(72);
            font.setUnderline(true);
            return FontColorChoice{font, QColor(0, 0, 255)};
        });
        CmdClockFont(clocks, n, windows);
        // The stored 0x00007F00 arrives as red 0, green 127, blue 0. It is the text colour, not
        // the white background.
        QCOMPARE(preset, QColor(0, 127, 0));
        const CClock& clock = clocks.At(n);
        QCOMPARE(QString::fromStdString(clock.look.strFontFace), storedFace);
        QCOMPARE(int(clock.look.nFontWeight), storedWeight);
        QCOMPARE(int(clock.look.bItalic), italic ? 1 : 0);
        // Colours are stored with blue in the high byte and red in the low one, as 0x00BBGGRR, so
        // QColor(0, 0, 255) becomes 0x00FF0000. Pure red would be 0x000000FF.
        QCOMPARE(clock.look.crText, 0x00FF0000u);
        QCOMPARE(windows.changed, QList<int>{n});
    }

    void fontDialogOpensOnTheClocksColourAndFont()
    {
        ClockList clocks;
        const int n = AddTestClock(clocks, "Delhi", "India", -5, -30, false);
        // SetLook takes a complete look, so the current one is copied and a single field changed.
        // A fresh ClockLook would lose the clock's colours and face.
        ClockLook italic = clocks.At(n).look;
        italic.bItalic = true;
        clocks.SetLook(n, italic);
        // Attached after SetLook, so that `changed` holds only what the command causes.
        WindowsRecorder windows(clocks, Folder());
        WhenModal<CFontColorDialog>([](CFontColorDialog* pDlg) {
            // 0x007F00 is none of the sixteen named colours: it gets an entry of its own.
            QCOMPARE(pDlg->SelectedColor(), QColor(0, 127, 0));
            QCOMPARE(pDlg->ColorList()->currentText(), QString("Custom (0, 127, 0)"));
            QVERIFY(pDlg->SelectedFont().italic());
            QCOMPARE(pDlg->SelectedFont().weight(), QFont::Bold);
            pDlg->ColorList()->setCurrentIndex(pDlg->ColorList()->findText("Navy"));
            // A plain font, neither bold nor italic, so the checks below prove that both marks of
            // the old look are cleared and not merely left alone.
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPointSize(12);
            pDlg->FontPart()->setCurrentFont(font);
            // The font part inside the dialog is a Qt font dialog with a button box of its own.
            // Searching the direct children only finds the outer dialog's OK.
            auto* pButtons = pDlg->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
            QTest::mouseClick(pButtons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        CmdClockFont(clocks, n, windows);
        QCOMPARE(clocks.At(n).look.strFontFace, std::string("Liberation Sans"));
        QCOMPARE(int(clocks.At(n).look.nFontWeight), 0);
        QCOMPARE(int(clocks.At(n).look.bItalic), 0);
        // Navy is red 0, green 0, blue 128, and blue goes into the high byte: 0x00800000.
        QCOMPARE(clocks.At(n).look.crText, 0x00800000u);
        QCOMPARE(windows.changed, QList<int>{n});
    }

    void fontAndColourCancelledChangeNothing()
    {
        ClockList clocks;
        const int n = AddTestClock(clocks, "Delhi", "India", -5, -30, false);
        WindowsRecorder windows(clocks, Folder());
        // An empty optional is how both services report Cancel.
        fixture::SetService(&CServices::fontDialog, [](const FontColorChoice&) { return std::nullopt; });
        fixture::SetService(&CServices::colorDialog, [](const QColor&) { return std::nullopt; });
        const CClock before = clocks.At(n);
        CmdClockFont(clocks, n, windows);
        CmdClockColor(clocks, n, windows);
        QVERIFY(clocks.At(n) == before);
        QVERIFY(windows.changed.isEmpty());
    }

    void colourStoresTheBackground()
    {
        ClockList clocks;
        const int n = AddTestClock(clocks, "Delhi", "India", -5, -30, false);
        WindowsRecorder windows(clocks, Folder());
        QColor preset;
        fixture::SetService(&CServices::colorDialog, [&](const QColor& p) -> std::optional<QColor> {
            preset = p;
            return QColor(10, 20, 30);
        });
        CmdClockColor(clocks, n, windows);
        // The colour dialog starts from the background, white by default, and not from the text
        // colour that the font command offers.
        QCOMPARE(preset, QColor(255, 255, 255));
        // Red 10, green 20 and blue 30 are 0x0A, 0x14 and 0x1E. Stored with blue first they read
        // 0x001E140A; three different values reveal any swap.
        QCOMPARE(clocks.At(n).look.crBackground, 0x001E140Au);
        QCOMPARE(windows.changed, QList<int>{n});
    }

    void renameRefusesThirtyCharactersAndShowsTheAlternativeName()
    {
        ClockList clocks;
        const int n = AddTestClock(clocks, "Delhi", "India", -5, -30, false);
        WindowsRecorder windows(clocks, Folder());
        BoxRecorder boxes;
        // Captures by reference are fine here because CmdRenameClock runs the dialog, and with it
        // this handler, before it returns.
        WhenModal<CRenameClockDlg>([&](CRenameClockDlg* pDlg) {
            auto* pEdit = Control<QLineEdit>(pDlg, IdRenameClock::AltName);
            QCOMPARE(pEdit->text(), QString("An alternative name"));
            QVERIFY(Control<QRadioButton>(pDlg, IdRenameClock::UseCityName)->isChecked());
            QTest::mouseClick(Control<QRadioButton>(pDlg, IdRenameClock::UseAltName), Qt::LeftButton);
            // One character over the limit of 29, so OK must be refused.
            pEdit->setText(QString(30, u'x'));
            QTest::mouseClick(Control<QPushButton>(pDlg, CtlId::Ok), Qt::LeftButton);
            QCOMPARE(boxes.Count(), 1);
            QCOMPARE(boxes.Last().strText, QString("Please enter no more than 29 characters."));
            // A refused OK leaves the dialog open with the focus in the field and the whole text
            // selected, so that typing replaces it at once.
            QVERIFY(pDlg->isVisible());
            QCOMPARE(pDlg->focusWidget(), pEdit);
            QCOMPARE(pEdit->selectedText(), pEdit->text());
            pEdit->setText("Office in Delhi");
            QTest::mouseClick(Control<QPushButton>(pDlg, CtlId::Ok), Qt::LeftButton);
        });
        CmdRenameClock(clocks, n, windows);
        QCOMPARE(clocks.At(n).strAltName, std::string("Office in Delhi"));
        QCOMPARE(int(clocks.At(n).bUseAltName), 1);
        QCOMPARE(ClockTitle(clocks.At(n)), std::string("Office in Delhi"));
        QCOMPARE(windows.changed, QList<int>{n});

        // Back to the city's name: the alternative name stays for later.
        WhenModal<CRenameClockDlg>([](CRenameClockDlg* pDlg) {
            QVERIFY(Control<QRadioButton>(pDlg, IdRenameClock::UseAltName)->isChecked());
            QTest::mouseClick(Control<QRadioButton>(pDlg, IdRenameClock::UseCityName), Qt::LeftButton);
            // 29 characters is the longest text accepted. It is stored although the city's name is
            // chosen, so the text and the choice are kept independently.
            Control<QLineEdit>(pDlg, IdRenameClock::AltName)->setText(QString(29, u'y'));
            QTest::mouseClick(Control<QPushButton>(pDlg, CtlId::Ok), Qt::LeftButton);
        });
        CmdRenameClock(clocks, n, windows);
        QCOMPARE(int(clocks.At(n).bUseAltName), 0);
        QCOMPARE(clocks.At(n).strAltName, std::string(29, 'y'));
        // The title shows the city and country again while strAltName holds the new text.
        QCOMPARE(ClockTitle(clocks.At(n)), std::string("Delhi, India"));

        // Cancel keeps the clock as it was, so nothing is told (the small display's window
        // repaints itself, see the clock view's test).
        WhenModal<CRenameClockDlg>([](CRenameClockDlg* pDlg) {
            Control<QLineEdit>(pDlg, IdRenameClock::AltName)->setText("Not kept");
            QTest::mouseClick(Control<QPushButton>(pDlg, CtlId::Cancel), Qt::LeftButton);
        });
        CmdRenameClock(clocks, n, windows);
        QCOMPARE(clocks.At(n).strAltName, std::string(29, 'y'));
        // The two accepted renames, one notification each. The cancelled one added none.
        QCOMPARE(windows.changed.size(), 2);
    }

    // A clock file may hold an alternative name that fills all 30 bytes of its field: the clock
    // keeps it whole when only the choice of titles changes, with no box about its length.
    void renameKeepsAStoredNameThatFillsItsField()
    {
        ClockList clocks;
        CClock clock = MakeNewClock("Delhi", "India", WestOffset{-5, -30});
        const std::string full(30, 'z');
        clock.strAltName = full;
        // Appended directly because the dialog would refuse 30 characters as typed text. The check
        // right after makes sure the list took the name whole, so a loss later on would be the
        // command's doing.
        const int n = clocks.Append(clock);
        QCOMPARE(clocks.At(n).strAltName, full);
        WindowsRecorder windows(clocks, Folder());
        BoxRecorder boxes;
        // Only the choice is clicked and the text is left untouched: the length limit applies to a
        // new text, not to the one the clock already had.
        WhenModal<CRenameClockDlg>([](CRenameClockDlg* pDlg) {
            QTest::mouseClick(Control<QRadioButton>(pDlg, IdRenameClock::UseAltName), Qt::LeftButton);
            QTest::mouseClick(Control<QPushButton>(pDlg, CtlId::Ok), Qt::LeftButton);
        });
        CmdRenameClock(clocks, n, windows);
        QCOMPARE(boxes.Count(), 0);
        QCOMPARE(clocks.At(n).strAltName, full);
        QCOMPARE(int(clocks.At(n).bUseAltName), 1);
    }

    // The two choices stand side by side: Down and Up go from one to the other (round), and the
    // choice goes with the focus, as with Right and Left.
    void renameChoicesAreReachedWithDownAndUp()
    {
        ClockList clocks;
        const int n = AddTestClock(clocks, "Delhi", "India", -5, -30, false);
        WindowsRecorder windows(clocks, Folder());
        WhenModal<CRenameClockDlg>([](CRenameClockDlg* pDlg) {
            auto* pCity = Control<QRadioButton>(pDlg, IdRenameClock::UseCityName);
            auto* pAlt = Control<QRadioButton>(pDlg, IdRenameClock::UseAltName);
            QVERIFY(pCity->isChecked());
            pCity->setFocus();
            QTest::keyClick(pCity, Qt::Key_Down);
            QCOMPARE(pDlg->focusWidget(), pAlt);
            QVERIFY(pAlt->isChecked());
            // Down on the second choice goes round to the first, and Up on the first goes round to
            // the second below. Focus and check mark are compared each time because they have to
            // move together.
            QTest::keyClick(pAlt, Qt::Key_Down);
            QCOMPARE(pDlg->focusWidget(), pCity);
            QVERIFY(pCity->isChecked());
            QTest::keyClick(pCity, Qt::Key_Up);
            QCOMPARE(pDlg->focusWidget(), pAlt);
            QVERIFY(pAlt->isChecked());
            QTest::keyClick(pAlt, Qt::Key_Left);
            QCOMPARE(pDlg->focusWidget(), pCity);
            // Ends on the alternative name, the choice that was not set at the start. The stored
            // flag then proves that OK takes over what the keys chose.
            QTest::keyClick(pCity, Qt::Key_Down);
            QTest::mouseClick(Control<QPushButton>(pDlg, CtlId::Ok), Qt::LeftButton);
        });
        CmdRenameClock(clocks, n, windows);
        QCOMPARE(int(clocks.At(n).bUseAltName), 1);
    }

    // The alternative name holds 29 bytes: 9 Japanese letters (27 bytes) are kept whole, 10 (30)
    // are refused in bytes.
    void renameCountsJapaneseNamesInBytes()
    {
        ClockList clocks;
        const int n = AddTestClock(clocks, "Tokyo", "Japan", -9, 0, false);
        WindowsRecorder windows(clocks, Folder());
        BoxRecorder boxes;
        WhenModal<CRenameClockDlg>([&](CRenameClockDlg* pDlg) {
            auto* pEdit = Control<QLineEdit>(pDlg, IdRenameClock::AltName);
            QTest::mouseClick(Control<QRadioButton>(pDlg, IdRenameClock::UseAltName), Qt::LeftButton);
            // Eleven letters of 3 bytes each in UTF-8 make 33 bytes. A limit counted in characters
            // would let them pass, since 11 is well below 29.
            pEdit->setText(QStringLiteral("東京本社の会議室です。"));
            QTest::mouseClick(Control<QPushButton>(pDlg, CtlId::Ok), Qt::LeftButton);
            QCOMPARE(boxes.Count(), 1);
            // The wording differs from the one for plain English text: it speaks of bytes and
            // gives the length of this text, because the user can't see why 11 letters are too
            // many.
            QCOMPARE(boxes.Last().strText,
                     QString("Please enter no more than 29 bytes. Letters beyond plain English take 2 to 4 bytes "
                             "each (a Japanese or Chinese letter 3), and this text takes 33."));
            QVERIFY(pDlg->isVisible());
            // Nine letters, 27 bytes. A tenth would make 30 and exceed the limit.
            pEdit->setText(QStringLiteral("東京本社の会議室で"));
            QTest::mouseClick(Control<QPushButton>(pDlg, CtlId::Ok), Qt::LeftButton);
        });
        CmdRenameClock(clocks, n, windows);
        QCOMPARE(clocks.At(n).strAltName, std::string("東京本社の会議室で"));
        QCOMPARE(ClockTitle(clocks.At(n)), std::string("東京本社の会議室で"));
    }

    void factsOfTheClocksCity()
    {
        ClockList clocks;
        const int n = AddTestClock(clocks, "Paris", "USA", 6, 0, false);
        WindowsRecorder windows(clocks, Folder());
        BoxRecorder boxes;
        CmdClockFacts(clocks, n, windows);
        // The first record of that name, whatever the clock's country.
        QCOMPARE(boxes.Last().strCaption, QString("Facts about Paris, France"));
        QCOMPARE(boxes.Last().strText, QString("Country code 33"));

        // With the file gone the same command has to report the failure and its reason. The
        // system's own text for ENOENT is used, so the expected string fits the platform.
        const QString cityFile = QString::fromStdString(Folder().CityFile());
        QVERIFY(QFile::remove(cityFile));
        CmdClockFacts(clocks, n, windows);
        QCOMPARE(boxes.Last().strText,
                 QString("Command failed.\nThe file, cityinfo.dat, can't be read: ") +
                     QString::fromUtf8(std::strerror(ENOENT)) + ".");
        QCOMPARE(boxes.Last().icon, MsgIcon::Stop);
        // The last argument selects the first line of the message: false gives "Internal
        // application error." where the command gave "Command failed." The reason after it is the
        // same.
        ShowCityFacts(Folder(), "Paris", false);
        QCOMPARE(boxes.Last().strText,
                 QString("Internal application error.\nThe file, cityinfo.dat, can't be read: ") +
                     QString::fromUtf8(std::strerror(ENOENT)) + ".");
        // Whatever stands in the file's place is named as the reason.
        QVERIFY(QDir().mkdir(cityFile));
        CmdClockFacts(clocks, n, windows);
        QCOMPARE(boxes.Last().strText,
                 QString("Command failed.\nThe file, cityinfo.dat, can't be read: not a regular file but a folder."));
        QVERIFY(QDir().rmdir(cityFile));
    }

    void timeDifferenceComparesTheBaseClockWithThisOne()
    {
        ClockList clocks;
        AddTestClock(clocks, "New York", "USA", 4, 0, true);
        const int n = AddTestClock(clocks, "Delhi", "India", -5, -30, false);
        WindowsRecorder windows(clocks, Folder());
        // Declared outside the handler because the edit fields belong to the dialog; their texts
        // are copied out while it is still open.
        QString city1, city2;
        WhenModal<CTimeDiffDlg>([&](CTimeDiffDlg* pDlg) {
            city1 = Control<QLineEdit>(pDlg, IdTimeDiff::City1)->text();
            city2 = Control<QLineEdit>(pDlg, IdTimeDiff::City2)->text();
            QTest::mouseClick(Control<QPushButton>(pDlg, CtlId::Ok), Qt::LeftButton);
        });
        CmdTimeDifference(clocks, n, windows);
        QCOMPARE(city1, QString("New York, USA"));
        QCOMPARE(city2, QString("Delhi, India"));

        // Without a base clock, the window's own city stands on both sides.
        ClockList noBase;
        // The only clock in this list, and not the base, so the command finds no base to compare
        // with.
        const int nLone = AddTestClock(noBase, "Delhi", "India", -5, -30, false);
        WindowsRecorder loneWindows(noBase, Folder());
        WhenModal<CTimeDiffDlg>([&](CTimeDiffDlg* pDlg) {
            city1 = Control<QLineEdit>(pDlg, IdTimeDiff::City1)->text();
            // The variable is used again, this time for the sentence about the difference and not
            // for the second city. A city compared with itself gives 0 hours.
            city2 = Control<QLineEdit>(pDlg, IdTimeDiff::Difference)->text();
            pDlg->reject();
        });
        CmdTimeDifference(noBase, nLone, loneWindows);
        QCOMPARE(city1, QString("Delhi, India"));
        // The trailing spaces are part of the text the dialog shows and of the comparison.
        QCOMPARE(city2, QString("Delhi, India time is 0 hours earlier than Delhi, India time.   "));
    }

private:
    // Valid only between init and cleanup, when m_pDir is set. The recorders keep a reference to
    // the result, so they must not outlive the test.
    const WorkFolder& Folder() const { return m_pDir->Folder(); }

    // Made anew by init and released by cleanup, so no test sees the files of another.
    std::unique_ptr<WorkDir> m_pDir;
};

// Supplies main with a QApplication, which the dialogs and views need. The moc file is included at
// the end because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestClockCommands)
#include "test_clockcommands.moc"

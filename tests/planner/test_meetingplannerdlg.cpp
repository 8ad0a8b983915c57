// The Meeting Planner on a small city file and a clock list made by the test, the wall clock
// fixed on Saturday 7 March 2026 in New York, the day before its clocks spring forward.
#include <clocale>
#include <fstream>
#include <iterator>

#include <QAccessible>
#include <QAccessibleEvent>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>

#include "app/app.h"
#include "app/helpwindow.h"
#include "app/mainframe.h"
#include "citydialogs/selectcitydlg.h"
#include "planner/meetingplannerdlg.h"
#include "planner/planmodel.h"
#include "platform/dialogtemplate.h"
#include "platform/fonts.h"
#include "platform/simplecombo.h"
#include "resources/commandids.h"
#include "settings/settings.h"
#include "tests/support/appfixture.h"
#include "tests/support/cityfixture.h"
#include "tests/support/ruletestutil.h"
#include "tests/support/testclocks.h"
#include "timemodel/clocklist.h"

using namespace fixture;

namespace {

// 2nd Sun. in Mar. at 2 am until 1st Sun. in Nov. at 2 am; the southern one from the last Sun. in
// Sep. to the 1st Sun. in Apr.
constexpr ruletest::Rule kUs{1, 1, 0, 2, 2, 0, 0, 0, 10, 2, 0, 1};
constexpr ruletest::Rule kNz{1, 5, 0, 8, 2, 0, 0, 0, 3, 2, 0, 1};

CityRecord Named(CityRecord rec, const char* pCountry)
{
    SetFieldText(rec.szCountry, pCountry);
    return rec;
}

std::vector<CityRecord> Cities()
{
    return {Named(ruletest::City("New York", 5, 0, false, kUs), "USA"),
            Named(ruletest::City("Tokyo", 9, 0, true, ruletest::kNoDst), "Japan"),
            Named(ruletest::City("Auckland", 12, 0, true, kNz), "New Zealand"),
            Named(ruletest::City("Kathmandu", 5, 45, true, ruletest::kNoDst), "Nepal"),
            Named(ruletest::City("London", 0, 0, false, ruletest::kNoDst), "UK")};
}

QPushButton* ButtonOf(QWidget* pDialog, const QString& strText)
{
    for (QPushButton* pButton : pDialog->findChildren<QPushButton*>())
        if (pButton->text() == strText)
            return pButton;
    return nullptr;
}

QString Titles(const CMeetingPlannerDlg& dlg)
{
    QStringList titles;
    for (const PlanRow& row : dlg.Rows())
        titles << QString::fromStdString(row.strTitle);
    return titles.join(u'|');
}

}  // namespace

class TestMeetingPlannerDlg : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_pDir = std::make_unique<WorkDir>();
        SetNow(2026, 3, 7, 10, 15, 0);
        WriteCities(Cities(), m_pDir->File("cityinfo.dat"));
        m_pClocks = std::make_unique<ClockList>();
        AddTestClock(*m_pClocks, "Tokyo", "Japan", -9, 0, false);
        AddTestClock(*m_pClocks, "New York", "USA", 5, 0, true);
        const int nLondon = AddTestClock(*m_pClocks, "London", "UK", 0, 0, false);
        m_pClocks->CloseClock(nLondon);
        AddTestClock(*m_pClocks, "Auckland", "New Zealand", -13, 0, false);
        m_pSettings = std::make_unique<SettingsStore>(m_pDir->File("quorvel.conf"));
    }

    void cleanup()
    {
        m_pSettings.reset();
        m_pClocks.reset();
        m_pDir.reset();
        SetService(&CAppServices::now, {});
    }

    // A row per open clock, the base clock's first; today's date; 24 hours of the base clock.
    void opensOnTheOpenClocksAndToday()
    {
        CMeetingPlannerDlg dlg(*m_pClocks, m_pDir->Folder(), *m_pSettings, nullptr);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Meeting Planner"));
        QCOMPARE(Titles(dlg), QStringLiteral("New York, USA|Tokyo, Japan|Auckland, New Zealand"));
        QCOMPARE(dlg.DateEdit()->accessibleName(), QStringLiteral("Date"));
        QCOMPARE(dlg.DateEdit()->date(), QDate(2026, 3, 7));
        QCOMPARE(dlg.Table()->model()->columnCount(), 24);
        QCOMPARE(dlg.Table()->model()->rowCount(), 3);
        QCOMPARE(dlg.Table()->model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(),
                 QStringLiteral("New York, USA"));
    }

    // The day buttons move the date; the base city's change days have 23 and 25 hours, and
    // the cities' hours follow their own rules on the date shown.
    void dayButtonsAndChangeDays()
    {
        CMeetingPlannerDlg dlg(*m_pClocks, m_pDir->Folder(), *m_pSettings, nullptr);
        dlg.show();
        QAbstractItemModel* pModel = dlg.Table()->model();
        // Tokyo at New York's midnight: 14:00 before the change, 13:00 after it.
        QCOMPARE(pModel->index(1, 0).data().toString(), QStringLiteral("14:00"));
        QTest::mouseClick(ButtonOf(&dlg, QStringLiteral("&Next Day")), Qt::LeftButton);
        QCOMPARE(dlg.DateEdit()->date(), QDate(2026, 3, 8));
        QCOMPARE(pModel->columnCount(), 23);
        QCOMPARE(pModel->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString().left(5), QStringLiteral("03:00"));
        QTest::mouseClick(ButtonOf(&dlg, QStringLiteral("&Next Day")), Qt::LeftButton);
        QCOMPARE(pModel->columnCount(), 24);
        QCOMPARE(pModel->index(1, 0).data().toString(), QStringLiteral("13:00"));
        QTest::mouseClick(ButtonOf(&dlg, QStringLiteral("&Previous Day")), Qt::LeftButton);
        QCOMPARE(dlg.DateEdit()->date(), QDate(2026, 3, 8));
        dlg.SetDate(CLocalTime::FromFields(2026, 11, 1));
        QCOMPARE(pModel->columnCount(), 25);
        // Typed into the date field.
        dlg.DateEdit()->setFocus();
        dlg.DateEdit()->setDate(QDate(2026, 4, 6));
        // Auckland's autumn change is behind it: 16:00 on Monday at New York's midnight.
        QCOMPARE(pModel->index(2, 0).data().toString(), QStringLiteral("16:00"));
    }

    // Each cell has a name a screen reader reads: the city, its time (with the weekday when the
    // date differs) and the kind of hour.
    void cellsHaveSpokenNames()
    {
        CMeetingPlannerDlg dlg(*m_pClocks, m_pDir->Folder(), *m_pSettings, nullptr);
        dlg.show();
        QAccessibleInterface* pTable = QAccessible::queryAccessibleInterface(dlg.Table());
        QVERIFY(pTable && pTable->tableInterface());
        auto cellName = [pTable](int nRow, int nColumn) {
            QAccessibleInterface* pCell = pTable->tableInterface()->cellAt(nRow, nColumn);
            return pCell ? pCell->text(QAccessible::Name) : QString();
        };
        // New York 08:00 is Tokyo's 22:00, 23:00 its 13:00 on Sunday.
        QCOMPARE(cellName(1, 8), QStringLiteral("Tokyo, 22:00, night"));
        QCOMPARE(cellName(1, 23), QStringLiteral("Tokyo, 13:00 Sun, work"));
        QCOMPARE(cellName(0, 18), QStringLiteral("New York, 18:00, early or late"));
        QCOMPARE(cellName(2, 0), QStringLiteral("Auckland, 18:00, early or late"));
        const QColor work = dlg.Table()->model()->index(0, 10).data(Qt::BackgroundRole).value<QColor>();
        const QColor night = dlg.Table()->model()->index(0, 2).data(Qt::BackgroundRole).value<QColor>();
        QVERIFY(work != night);
    }

    // The arrow keys move the selected hour; every row's time is shown and announced.
    void arrowKeysSelectAnHour()
    {
        QList<QAccessible::Event> events;
        QList<QObject*> sources;
        const ScopedService<std::function<void(QAccessibleEvent*)>> observer(&CServices::accessibilityObserver,
                                                                             [&](QAccessibleEvent* pEvent) {
                                                                                 events << pEvent->type();
                                                                                 sources << pEvent->object();
                                                                             });
        CMeetingPlannerDlg dlg(*m_pClocks, m_pDir->Folder(), *m_pSettings, nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.Table()->setFocus();
        dlg.Table()->setCurrentIndex(dlg.Table()->model()->index(0, 10));
        QCOMPARE(dlg.SelectedColumn(), 10);
        events.clear();
        QTest::keyClick(dlg.Table(), Qt::Key_Right);
        QCOMPARE(dlg.SelectedColumn(), 11);
        QCOMPARE(dlg.SelectedLabel()->text(),
                 QStringLiteral("New York, USA: Sat 07 Mar 11:00-12:00\n"
                                "Tokyo, Japan: Sun 08 Mar 01:00-02:00\n"
                                "Auckland, New Zealand: Sun 08 Mar 05:00-06:00"));
        QVERIFY(sources.contains(dlg.SelectedLabel()));
        QVERIFY(dlg.SelectedLabel()->accessibleName().startsWith(QStringLiteral("Selected hour: New York")));
        // Down moves to another city in the same hour.
        QTest::keyClick(dlg.Table(), Qt::Key_Down);
        QCOMPARE(dlg.SelectedColumn(), 11);
        QCOMPARE(dlg.Table()->currentIndex().row(), 1);
        // A click on a column selects it too.
        const QRect cell = dlg.Table()->visualRect(dlg.Table()->model()->index(0, 3));
        QTest::mouseClick(dlg.Table()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(dlg.SelectedColumn(), 3);
    }

    void copyPutsALinePerCity()
    {
        CMeetingPlannerDlg dlg(*m_pClocks, m_pDir->Folder(), *m_pSettings, nullptr);
        dlg.show();
        dlg.SelectColumn(9);
        dlg.DurationList()->setCurrentIndex(0);
        QTest::mouseClick(ButtonOf(&dlg, QStringLiteral("&Copy")), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("New York, USA: Sat 07 Mar 09:00-09:30\n"
                                "Tokyo, Japan: Sat 07 Mar 23:00-23:30\n"
                                "Auckland, New Zealand: Sun 08 Mar 03:00-03:30\n"));
    }

    // No hour suits New York, Tokyo and Auckland: three are named; with New York alone its
    // working hours all suit. Rows come and go without touching the clocks.
    void bestHoursAndRows()
    {
        CMeetingPlannerDlg dlg(*m_pClocks, m_pDir->Folder(), *m_pSettings, nullptr);
        dlg.show();
        QCOMPARE(dlg.BestList()->count(), 3);
        dlg.BestList()->setCurrentRow(1);
        QCOMPARE(dlg.SelectedColumn(), dlg.Plan().bestSlots[1]);
        QVERIFY(dlg.BestList()->item(0)->text().contains(QStringLiteral("Tokyo ")));

        QPushButton* pRemove = ButtonOf(&dlg, QStringLiteral("&Remove City"));
        dlg.Table()->setCurrentIndex(dlg.Table()->model()->index(0, 5));
        QVERIFY(!pRemove->isEnabled());
        dlg.Table()->setCurrentIndex(dlg.Table()->model()->index(2, 5));
        QVERIFY(pRemove->isEnabled());
        QTest::mouseClick(pRemove, Qt::LeftButton);
        dlg.Table()->setCurrentIndex(dlg.Table()->model()->index(1, 5));
        QTest::mouseClick(pRemove, Qt::LeftButton);
        QCOMPARE(Titles(dlg), QStringLiteral("New York, USA"));
        QCOMPARE(dlg.Plan().allWorking, (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16}));
        QCOMPARE(dlg.BestList()->count(), 8);
        QVERIFY(dlg.Table()
                    ->model()
                    ->headerData(9, Qt::Horizontal, Qt::AccessibleTextRole)
                    .toString()
                    .contains(QStringLiteral("suits every city")));

        dlg.AddCity("Kathmandu");
        dlg.AddCity("Kathmandu");
        QCOMPARE(Titles(dlg), QStringLiteral("New York, USA|Kathmandu, Nepal"));
        QCOMPARE(dlg.Table()->model()->index(1, 0).data().toString(), QStringLiteral("10:45"));
        // The clocks are as they were.
        QCOMPARE(m_pClocks->Count(), 4);
        QCOMPARE(m_pClocks->FindOpenClock("Tokyo"), 0);
        QCOMPARE(m_pClocks->FindOpenClock("Kathmandu"), -1);
    }

    // Add City... takes a row from the city picker, even with Start Clock on Exit ticked: no
    // clock opens.
    void addCityFromThePicker()
    {
        CMeetingPlannerDlg dlg(*m_pClocks, m_pDir->Folder(), *m_pSettings, nullptr);
        dlg.show();
        WhenModal<CSelectCityDlg>([](CSelectCityDlg* pPicker) {
            pPicker->CityList()->SetCurSel(pPicker->CityList()->FindStringExact("Kathmandu"));
            for (QCheckBox* pBox : pPicker->findChildren<QCheckBox*>())
                pBox->setChecked(true);
            QTest::mouseClick(Control<QPushButton>(pPicker, CtlId::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(ButtonOf(&dlg, QStringLiteral("&Add City...")), Qt::LeftButton);
        QCOMPARE(Titles(dlg), QStringLiteral("New York, USA|Tokyo, Japan|Auckland, New Zealand|Kathmandu, Nepal"));
        QCOMPARE(dlg.Table()->currentIndex().row(), 3);
        QCOMPARE(m_pClocks->Count(), 4);
        QCOMPARE(m_pClocks->FindOpenClock("Kathmandu"), -1);
    }

    // The repeated hour of the autumn change is told apart.
    void repeatedHourIsNamed()
    {
        CMeetingPlannerDlg dlg(*m_pClocks, m_pDir->Folder(), *m_pSettings, nullptr);
        dlg.SetDate(CLocalTime::FromFields(2026, 11, 1));
        QAbstractItemModel* pModel = dlg.Table()->model();
        QCOMPARE(pModel->headerData(1, Qt::Horizontal, Qt::AccessibleTextRole).toString(), QStringLiteral("01:00"));
        QCOMPARE(pModel->headerData(2, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
                 QStringLiteral("01:00, the second time"));
    }

    // A city's working hours are set in the planner and kept in the settings.
    void workingHoursPerCity()
    {
        CMeetingPlannerDlg dlg(*m_pClocks, m_pDir->Folder(), *m_pSettings, nullptr);
        dlg.show();
        dlg.Table()->setCurrentIndex(dlg.Table()->model()->index(1, 0));
        auto spins = dlg.findChildren<QSpinBox*>();
        QCOMPARE(spins.size(), 2);
        QCOMPARE(spins[0]->value(), 9);
        // Tokyo at New York's 18:00 is 08:00: early, until its hours start at 8.
        QCOMPARE(dlg.Table()->model()->index(1, 18).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Tokyo, 08:00 Sun, early or late"));
        spins[0]->setValue(8);
        QCOMPARE(m_pSettings->OwnWorkingHours("Tokyo"), std::optional<WorkingHours>(WorkingHours{8, 17}));
        QCOMPARE(dlg.Table()->model()->index(1, 18).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Tokyo, 08:00 Sun, work"));
        QVERIFY(!m_pSettings->OwnWorkingHours("New York"));
    }

    // Invitation... saves the selected hour as an iCalendar file: times in Universal Time.
    void invitationIsSaved()
    {
        CMeetingPlannerDlg dlg(*m_pClocks, m_pDir->Folder(), *m_pSettings, nullptr);
        dlg.show();
        dlg.SelectColumn(10);
        dlg.DurationList()->setCurrentIndex(2);
        dlg.SubjectEdit()->setText(QStringLiteral("Budget review"));
        const QString path = QString::fromStdString(m_pDir->File("budget.ics"));
        WhenModal<QFileDialog>([&](QFileDialog* pChooser) {
            pChooser->selectFile(path);
            static_cast<QDialog*>(pChooser)->accept();
        });
        QTest::mouseClick(ButtonOf(&dlg, QStringLiteral("&Invitation...")), Qt::LeftButton);
        std::ifstream in(path.toStdString(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // New York 10:00 in winter is 15:00 Universal Time; ninety minutes.
        QVERIFY2(text.find("DTSTART:20260307T150000Z\r\n") != std::string::npos, text.c_str());
        QVERIFY(text.find("DTEND:20260307T163000Z\r\n") != std::string::npos);
        QVERIFY(text.find("SUMMARY:Budget review\r\n") != std::string::npos);
        QVERIFY(text.find("DESCRIPTION:New York\\, USA: Sat 07 Mar 10:00-11:30") != std::string::npos);
    }

    // The shades keep the palette's text readable on them, in a light and in a dark theme.
    void shadesAreReadableInLightAndDarkThemes_data()
    {
        QTest::addColumn<QPalette>("palette");
        QPalette light(QColor(0, 0, 0), QColor(239, 239, 239), QColor(255, 255, 255), QColor(160, 160, 160),
                       QColor(160, 160, 160), QColor(0, 0, 0), QColor(255, 255, 255));
        light.setColor(QPalette::Highlight, QColor(48, 140, 198));
        QPalette dark(QColor(255, 255, 255), QColor(53, 53, 53), QColor(90, 90, 90), QColor(35, 35, 35),
                      QColor(60, 60, 60), QColor(255, 255, 255), QColor(42, 42, 42));
        dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
        QTest::newRow("light") << light;
        QTest::newRow("dark") << dark;
    }
    void shadesAreReadableInLightAndDarkThemes()
    {
        QFETCH(QPalette, palette);
        const QColor text = palette.color(QPalette::Text);
        QList<QColor> shades;
        for (HourShade shade : {HourShade::Work, HourShade::EarlyLate, HourShade::Night}) {
            const QColor color = CPlanModel::ShadeColor(shade, palette);
            QVERIFY2(ContrastRatio(color, text) >= 4.5, qPrintable(color.name()));
            QVERIFY(!shades.contains(color));
            shades << color;
        }
    }

    // Cities > Meeting Planner opens the planner over the main window.
    void openedFromTheCitiesMenu()
    {
        appfixture::StartedApp app;
        appfixture::WriteWorldCities(app.Folder());
        QVERIFY(app.Start());
        QString title;
        QString section;
        WhenModal<CMeetingPlannerDlg>([&](CMeetingPlannerDlg* pDlg) {
            title = pDlg->windowTitle();
            // F1 opens the guide at the planner's section.
            pDlg->Table()->setFocus();
            QTest::keyClick(pDlg->Table(), Qt::Key_F1);
            if (CHelpWindow* pHelp = app.pApp->HelpWindow()) {
                section = pHelp->Browser()->source().fragment();
                pHelp->close();
            }
            pDlg->reject();
        });
        QAction* pAction = app.Frame()->Action(QvCmd::MeetingPlanner);
        QVERIFY(pAction && pAction->isEnabled());
        QCOMPARE(pAction->text(), QStringLiteral("&Meeting Planner"));
        pAction->trigger();
        QCOMPARE(title, QStringLiteral("Meeting Planner"));
        QCOMPARE(section, QStringLiteral("meeting-planner"));
    }

    // English day and month names whatever the user's locale.
    void englishUnderAGermanLocale()
    {
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const std::string cLocale = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        {
            CMeetingPlannerDlg dlg(*m_pClocks, m_pDir->Folder(), *m_pSettings, nullptr);
            dlg.SelectColumn(10);
            QCOMPARE(dlg.DateEdit()->text(), QStringLiteral("Sat 7 Mar 2026"));
            QVERIFY(dlg.SlotText().startsWith(QStringLiteral("New York, USA: Sat 07 Mar 10:00-11:00\n")));
        }
        std::setlocale(LC_ALL, cLocale.c_str());
        QLocale::setDefault(previous);
    }

    void helpSection()
    {
        CMeetingPlannerDlg dlg(*m_pClocks, m_pDir->Folder(), *m_pSettings, nullptr);
        QCOMPARE(CQvApp::HelpSectionFor(&dlg, nullptr), QStringLiteral("meeting-planner"));
        QVERIFY(CQvApp::HelpSections().contains(QStringLiteral("meeting-planner")));
    }

private:
    std::unique_ptr<WorkDir> m_pDir;
    std::unique_ptr<ClockList> m_pClocks;
    std::unique_ptr<SettingsStore> m_pSettings;
};

QTEST_MAIN(TestMeetingPlannerDlg)
#include "test_meetingplannerdlg.moc"

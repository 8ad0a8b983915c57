#include "app/app.h"

#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>

#include "app/aboutdlg.h"
#include "app/clockcommands.h"
#include "app/clocknotices.h"
#include "app/clocksaver.h"
#include "app/helpwindow.h"
#include "app/mainframe.h"
#include "app/missednotice.h"
#include "app/noticebar.h"
#include "app/offsetchangenotices.h"
#include "app/sessionend.h"
#include "app/startupnotices.h"
#include "citydialogs/citylistdlg.h"
#include "citydialogs/updaterulesdlg.h"
#include "conversiondialogs/conversionsdlg.h"
#include "panel/panelicon.h"
#include "planner/meetingplannerdlg.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "platform/services.h"
#include "platform/standardicons.h"
#include "platform/unsavededits.h"
#include "resources/appresources.h"
#include "resources/messages.h"
#include "timeslider/timeslider.h"


namespace {

struct WindowSection {
    const char* pClass;
    const char* pSection;
};

// The section of the guide for each dialog and window, by its class.
constexpr WindowSection kWindowSections[] = {
    {"CSelectCityDlg", "select-city"},
    {"CTimeDiffDlg", "time-difference"},
    {"CCityListDlg", "city-list"},
    {"CUpdateRulesDlg", "update-rules"},
    {"CMeetingPlannerDlg", "meeting-planner"},
    {"CAlarmsDlg", "alarms"},
    {"CConversionsDlg", "conversions"},
    {"CRenameClockDlg", "rename-clock"},
    {"CFontColorDialog", "clock-font"},
    {"QColorDialog", "clock-color"},
    {"CChooseClocksDlg", "choose-clocks"},
    {"CWorkingHoursDlg", "day-night"},
    {"CAboutDlg", "about"},
    {"CHelpWindow", "using-help"},
    {"QMessageBox", "messages"},
};

// Message boxes with a section of their own, by the start of their caption; the others open the
// guide's list of messages.
constexpr WindowSection kBoxSections[] = {
    {"Facts about ", "city-facts"},
    {"Alarm - ", "alarm-box"},
};

QString SectionOfDialog(const QWidget* pWindow)
{
    if (pWindow->inherits("QMessageBox"))
        for (const WindowSection& row : kBoxSections)
            if (pWindow->windowTitle().startsWith(QLatin1String(row.pClass)))
                return QString::fromLatin1(row.pSection);
    for (const WindowSection& row : kWindowSections)
        if (pWindow->inherits(row.pClass))
            return QString::fromLatin1(row.pSection);
    return {};
}

}  // namespace

CQvApp::CQvApp(WorkFolder folder) : m_folder(std::move(folder)), m_settings(m_folder.SettingsFile()) {}

CQvApp::~CQvApp()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool CQvApp::InitInstance()
{
    const SettingsLoadResult settings = m_settings.Load(CLocalTime::Now());
    InitQvResources();
    InitPlatform();
    ShareStandardIcons();
    QApplication::setWindowIcon(ProgramIcon());
    // Every dialog and message box: light grey with black text (the program's own dialogs do it
    // themselves; this covers the font and colour dialogs of the toolkit).
    qApp->installEventFilter(this);

    // The clock list holds the time form every window reads; the settings remember it.
    m_clocks.SetForm(m_settings.TwentyFourHourClock() ? TimeForm::TwentyFourHour : TimeForm::TwelveHour);
    m_clocks.AddListener([this](ClockChange change, int) {
        if (change == ClockChange::TimeFormChanged)
            m_settings.SetTwentyFourHourClock(m_clocks.Form() == TimeForm::TwentyFourHour);
    });
    m_pMainFrame = std::make_unique<CMainFrame>(m_clocks, m_folder, m_settings);
    FramePlace kept;
    if (const std::optional<WindowGeometry> geometry = m_settings.MainWindowGeometry())
        kept.frame = QRect(geometry->nX, geometry->nY, geometry->nWidth, geometry->nHeight);
    kept.mode = m_settings.DisplayMode() == SavedDisplayMode::Small ? DisplayMode::Small : DisplayMode::Regular;
    kept.bAlwaysOnTop = m_settings.AlwaysOnTop();
    m_pMainFrame->SetKeptPlace(kept);
    if (!m_pMainFrame->Create()) {
        m_pMainFrame.reset();
        return false;
    }
    CMainFrame* pFrame = m_pMainFrame.get();
    auto on = [pFrame, this](int nId, void (CQvApp::*handler)()) {
        connect(pFrame->Action(nId), &QAction::triggered, this, handler);
    };
    on(QvCmd::About, &CQvApp::OnAppAbout);
    on(QvCmd::SelectCity, &CQvApp::OnSelectCity);
    on(QvCmd::CityListMaintenance, &CQvApp::OnCityListMaintenance);
    on(QvCmd::MeetingPlanner, &CQvApp::OnMeetingPlanner);
    on(QvCmd::UpdateDstRules, &CQvApp::OnUpdateDstRules);
    on(QvCmd::Conversions, &CQvApp::OnConversions);
    on(QvCmd::HelpIndex, &CQvApp::OnHelpIndex);
    on(QvCmd::HelpUsing, &CQvApp::OnHelpUsing);
    on(QvCmd::ContextHelp, &CQvApp::OnContextHelp);
    m_pPanel = std::make_unique<CPanelIcon>(m_clocks, m_settings, *pFrame, QSystemTrayIcon::isSystemTrayAvailable());
    pFrame->repaint();

    ClockList::LoadResult loaded;
    pFrame->OpenWindowsTogether(
        [&] { loaded = m_clocks.LoadOpenClocks(CLocalTime::Now(), {}, m_folder.ClockFile(), m_folder.CityFile()); });
    // The notices first, so the clock windows are tiled in the room the notice bar leaves.
    m_pNotices = std::make_unique<CClockNotices>(m_clocks, m_folder, *pFrame, *pFrame->NoticeBar(),
                                                 [this] { OnUpdateDstRules(); });
    m_pNotices->Start();
    if (!settings.strMessage.empty())
        pFrame->NoticeBar()->SetNotice(kSettingsNotice, QString::fromStdString(settings.strMessage), {}, {});
    connect(pFrame, &CMainFrame::offsetsRecomputed, m_pNotices.get(), &CClockNotices::CheckComputerZone);
    m_pChangeNotices = std::make_unique<COffsetChangeNotices>(m_clocks, m_folder, *pFrame->NoticeBar());
    m_pChangeNotices->Check(CLocalTime::Now());
    connect(pFrame, &CMainFrame::offsetsRecomputed, m_pChangeNotices.get(),
            [this] { m_pChangeNotices->Check(CLocalTime::Now()); });
    if (pFrame->layout())
        pFrame->layout()->activate();
    // From here on a change to the clocks is saved within a second, so that a display that goes
    // away or a kill loses nothing; a failure is a notice, told once until a save succeeds.
    CNoticeBar* pBar = pFrame->NoticeBar();
    m_pSaver = std::make_unique<CClockSaver>(
        m_clocks, m_folder.ClockFile(),
        [this, pBar](const FileResult& failure) {
            pBar->SetNotice(
                kClockSaveNotice,
                QString::fromUtf8(kClocksNotSavedYet).arg(QString::fromStdString(m_folder.Shown(failure).Message())),
                {}, {});
        },
        [pBar] { pBar->RemoveNotice(kClockSaveNotice); });
    // From here on an end of the session without Exit saves what the run changed.
    m_pSessionEnd = std::make_unique<CSessionEnd>([this] { SaveForSessionEnd(); });
    pFrame->TileSideBySide();
    pFrame->RestoreKeptMode();
    pFrame->UpdateCommandUI();
    TellMissedAlarms(m_settings, m_folder, m_clocks, *pFrame->NoticeBar());
    pFrame->ScheduleAlarms();
    ReportClockLoad(pFrame, m_folder, loaded);
    m_bStarted = true;
    return true;
}

void CQvApp::SaveForSessionEnd()
{
    // The dialogs first: a city saved in City List Maintenance may change its clocks. No one is
    // there to answer a box, so a refused field or a failed write leaves the edit unsaved.
    QStringList unsaved;
    for (QWidget* pWindow : QApplication::topLevelWidgets()) {
        auto* pEdits = dynamic_cast<IUnsavedEdits*>(pWindow);
        if (!pEdits || !pWindow->isVisible() || !pEdits->HasUnsavedEdits())
            continue;
        const CHeldBackBoxes heldBack;
        const bool bSaved = pEdits->SaveUnsavedEdits();
        m_lostEdits.removeAll(pWindow->windowTitle());
        if (!bSaved)
            unsaved << pWindow->windowTitle();
    }
    m_lostEdits << unsaved;
    KeepFramePlace();
    SaveSettings();
    const ClockList::SaveResult saved = m_clocks.SaveOpenClocks(m_folder.ClockFile());
    if (saved.status == ClockList::SaveResult::Status::Failed)
        std::fputs(qPrintable(QString::fromUtf8(kErrorOutputLine)
                                  .arg(QString::fromStdString(m_folder.Shown(saved.written).Message()))),
                   stderr);
    for (const QString& dialog : unsaved)
        std::fputs(
            qPrintable(QString::fromUtf8(kErrorOutputLine).arg(QString::fromUtf8(kEditsLostAtSessionEnd).arg(dialog))),
            stderr);
}

void CQvApp::KeepFramePlace()
{
    if (!m_pMainFrame || !m_bStarted)
        return;
    const FramePlace place = m_pMainFrame->CurrentPlace();
    if (place.frame && place.frame->width() > 0 && place.frame->height() > 0)
        m_settings.SetMainWindowGeometry(
            WindowGeometry{place.frame->x(), place.frame->y(), place.frame->width(), place.frame->height()});
    m_settings.SetDisplayMode(place.mode == DisplayMode::Small ? SavedDisplayMode::Small : SavedDisplayMode::Regular);
    m_settings.SetAlwaysOnTop(place.bAlwaysOnTop);
}

void CQvApp::SaveSettings()
{
    if (!m_settings.Changed())
        return;
    if (const FileResult saved = m_settings.Save(); !saved)
        std::fputs(
            qPrintable(
                QString::fromUtf8(kErrorOutputLine).arg(QString::fromStdString(m_folder.Shown(saved).Message()))),
            stderr);
}

QStringList CQvApp::DialogsWithUnsavedEdits()
{
    QStringList names;
    for (QWidget* pWindow : QApplication::topLevelWidgets()) {
        const auto* pEdits = dynamic_cast<const IUnsavedEdits*>(pWindow);
        if (pEdits && pWindow->isVisible() && pEdits->HasUnsavedEdits())
            names << pWindow->windowTitle();
    }
    return names;
}

int CQvApp::ExitInstance()
{
    KeepFramePlace();
    // The save below is the last: nothing is left pending for exit(3).
    m_pSaver.reset();
    // The windows go first; at the exit that leaves every clock's flags as they were.
    m_pChangeNotices.reset();
    m_pNotices.reset();
    m_pPanel.reset();
    m_pMainFrame.reset();
    if (!m_lostEdits.isEmpty()) {
        ShowMessageBox(nullptr,
                       QString::fromUtf8(kEditsNotSavedAtSessionEnd).arg(m_lostEdits.join(QStringLiteral(", "))),
                       kCaptionWarning, MsgIcon::Warning);
        m_lostEdits.clear();
    }
    // The clocks first: they are what the user sees lost.
    const ClockList::SaveResult saved = m_clocks.SaveOpenClocks(m_folder.ClockFile());
    // Universal Time: the wall clock less the computer's offset.
    m_settings.SetLastExit(CLocalTime::Now().Seconds() - CClockNotices::CurrentComputerZone().nEastSeconds);
    SaveSettings();
    if (saved.status == ClockList::SaveResult::Status::Failed) {
        ShowMessageBox(nullptr,
                       QString::fromUtf8(kClocksNotSaved)
                           .arg(QString::fromStdString(m_folder.Shown(saved.written).Message()),
                                QString::fromStdString(m_folder.Shown(m_folder.ClockFile()))),
                       kCaptionWarning, MsgIcon::Warning);
        return 1;
    }
    return 0;
}

void CQvApp::OnAppAbout()
{
    CAboutDlg dlg(m_pMainFrame.get());
    dlg.exec();
}

void CQvApp::OnSelectCity()
{
    CmdSelectCity(m_clocks, *m_pMainFrame);
    m_pMainFrame->UpdateCommandUI();
}

void CQvApp::OnCityListMaintenance()
{
    CCityListDlg dlg(m_clocks, m_folder, m_pMainFrame.get());
    dlg.exec();
}

void CQvApp::OnMeetingPlanner()
{
    CMeetingPlannerDlg dlg(m_clocks, m_folder, m_settings, m_pMainFrame.get());
    dlg.exec();
}

void CQvApp::OnUpdateDstRules()
{
    // The clock windows follow the recomputed offsets through the clock list.
    RunUpdateRules(m_pMainFrame.get(), m_clocks, m_folder, CLocalTime::Now());
}

void CQvApp::OnConversions()
{
    CConversionsDlg dlg(m_folder, m_pMainFrame.get());
    dlg.exec();
}

void CQvApp::OnHelpIndex()
{
    OpenHelp(QStringLiteral("index"));
}

void CQvApp::OnHelpUsing()
{
    OpenHelp(QStringLiteral("using-help"));
}

void CQvApp::OnContextHelp()
{
    OpenHelp(HelpSectionFor(QApplication::activeWindow(), m_pMainFrame.get()));
}

QString CQvApp::HelpSectionFor(const QWidget* pWindow, const CMainFrame* pMainFrame)
{
    if (pWindow) {
        QString section = SectionOfDialog(pWindow);
        if (!section.isEmpty())
            return section;
    }
    if (pMainFrame && (!pWindow || pWindow == pMainFrame)) {
        if (pMainFrame->Mode() == DisplayMode::Small)
            return QStringLiteral("small-display");
        if (pMainFrame->NoticeBar()->HasFocusInside())
            return QStringLiteral("notice-bar");
        if (pMainFrame->TimeSlider()->isAncestorOf(QApplication::focusWidget()))
            return QStringLiteral("show-time");
        if (pMainFrame->ActiveClockFrame())
            return QStringLiteral("clock-window");
        return QStringLiteral("main-window");
    }
    return QStringLiteral("index");
}

QStringList CQvApp::HelpSections()
{
    QStringList sections{QStringLiteral("index"),      QStringLiteral("using-help"),   QStringLiteral("small-display"),
                         QStringLiteral("notice-bar"), QStringLiteral("clock-window"), QStringLiteral("main-window"),
                         QStringLiteral("show-time")};
    for (const WindowSection& row : kWindowSections)
        sections << QString::fromLatin1(row.pSection);
    for (const WindowSection& row : kBoxSections)
        sections << QString::fromLatin1(row.pSection);
    return sections;
}

void CQvApp::OpenHelp(const QString& strSection)
{
    if (!m_pHelpWindow)
        m_pHelpWindow =
            new CHelpWindow(QUrl(QStringLiteral("qrc") + QString::fromUtf8(kHelpResource)), m_pMainFrame.get());
    m_pHelpWindow->ShowSection(strSection);
}

void CQvApp::QuitAfter(int nSeconds)
{
    if (nSeconds < 0)
        return;
    // Armed before the start-up, whose boxes run loops of their own. When the time is up, each
    // tick closes the box or dialog on top, as the user would; once none is left and the start-up
    // is over, the program ends as Exit answered with Yes. The timer keeps closing boxes after
    // that: the exit's own (a save that failed on a full disk) would otherwise wait for no one.
    auto* pTimer = new QTimer(this);
    pTimer->setInterval(20);
    connect(pTimer, &QTimer::timeout, this, [this, bEnded = false]() mutable {
        if (QWidget* pModal = QApplication::activeModalWidget()) {
            pModal->close();
            return;
        }
        if (!m_bStarted || bEnded)
            return;
        bEnded = true;
        if (m_pMainFrame)
            m_pMainFrame->ExitWithoutQuestion();
        else
            QCoreApplication::exit(0);
    });
    QTimer::singleShot(nSeconds * 1000, pTimer, qOverload<>(&QTimer::start));
}

bool CQvApp::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::Show) {
        auto* pDialog = qobject_cast<QDialog*>(pWatched);
        if (pDialog && !pDialog->property("qvGrey").toBool()) {
            pDialog->setProperty("qvGrey", true);
            ApplyDialogColors(pDialog);
        }
    } else if (pEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_F1) {
        // F1 in a dialog: the guide at the dialog's section. The main window has its own key.
        auto* pWidget = qobject_cast<QWidget*>(pWatched);
        QWidget* pWindow = pWidget ? pWidget->window() : nullptr;
        if (qobject_cast<QDialog*>(pWindow) && (pWidget == pWindow->focusWidget() || pWidget == pWindow)) {
            OpenHelp(HelpSectionFor(pWindow, m_pMainFrame.get()));
            return true;
        }
    }
    return QObject::eventFilter(pWatched, pEvent);
}

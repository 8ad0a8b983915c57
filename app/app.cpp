#include "app/app.h"

#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QSaveFile>
#include <QStandardPaths>

#include "app/aboutdlg.h"
#include "app/clockcommands.h"
#include "app/mainframe.h"
#include "app/sessionend.h"
#include "app/startupnotices.h"
#include "conversiondialogs/conversionsdlg.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "resources/appresources.h"


namespace {

CQvApp::UrlOpener& Opener()
{
    static CQvApp::UrlOpener opener;
    return opener;
}

// The section of the guide for each dialog, by its class.
QString SectionOfDialog(const char* pClassName)
{
    static const struct {
        const char* pClass;
        const char* pSection;
    } table[] = {
        {"CSelectCityDlg", "select-city"},   {"CTimeDiffDlg", "time-difference"},
        {"CCityListDlg", "city-list"},       {"CAlarmsDlg", "alarms"},
        {"CConversionsDlg", "conversions"},  {"CRenameClockDlg", "rename-clock"},
        {"CChooseClocksDlg", "small-display"}, {"CAboutDlg", "about"},
    };
    for (const auto& row : table)
        if (qstrcmp(row.pClass, pClassName) == 0)
            return QString::fromLatin1(row.pSection);
    return {};
}

} // namespace

CQvApp::CQvApp() = default;

CQvApp::~CQvApp()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void CQvApp::SetUrlOpener(UrlOpener opener)
{
    Opener() = std::move(opener);
}

bool CQvApp::InitInstance()
{
    InitQvResources();
    InstallFontSubstitutions();
    QApplication::setWindowIcon(ProgramIcon());
    // Every dialog and message box: light grey with black text (the program's own dialogs do it
    // themselves; this covers the font and colour dialogs of the toolkit).
    qApp->installEventFilter(this);

    m_pMainFrame = std::make_unique<CMainFrame>(m_clocks);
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
    on(QvCmd::Conversions, &CQvApp::OnConversions);
    on(QvCmd::HelpIndex, &CQvApp::OnHelpIndex);
    on(QvCmd::HelpUsing, &CQvApp::OnHelpUsing);
    on(QvCmd::ContextHelp, &CQvApp::OnContextHelp);
    pFrame->repaint();

    const ClockList::LoadResult loaded =
        m_clocks.LoadOpenClocks(CLocalTime::Now(), [pFrame](int nClock) { pFrame->OpenClockWindow(nClock); });
    // From here on an end of the session without Exit saves what the run changed.
    m_pSessionEnd = std::make_unique<CSessionEnd>([this] { SaveForSessionEnd(); });
    pFrame->TileSideBySide();
    pFrame->UpdateCommandUI();
    pFrame->ScheduleAlarms();
    ReportClockLoad(pFrame, loaded);
    return true;
}

void CQvApp::SaveForSessionEnd()
{
    const ClockList::SaveResult saved = m_clocks.SaveOpenClocks();
    if (saved.status == ClockList::SaveResult::Status::Failed)
        std::fprintf(stderr, "quorvel: %s\n", saved.strError.c_str());
}

int CQvApp::ExitInstance()
{
    // The windows go first; at the exit that leaves every clock's flags as they were.
    m_pMainFrame.reset();
    const ClockList::SaveResult saved = m_clocks.SaveOpenClocks();
    if (saved.status == ClockList::SaveResult::Status::Failed) {
        ShowMessageBox(nullptr,
                       tr("Quorvel could not save the open clocks.\n%1\n\nThe previous %2 is unchanged.")
                           .arg(QString::fromStdString(saved.strError), QString::fromUtf8(kClockFileName)),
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
    ShowMessageBox(m_pMainFrame.get(),
                   tr("City List Maintenance is not available in this version of Quorvel.\n"
                      "The city database can be browsed with Select a City."),
                   kCaptionReminder, MsgIcon::Information);
}

void CQvApp::OnConversions()
{
    CConversionsDlg dlg(m_pMainFrame.get());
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
        const QString section = SectionOfDialog(pWindow->metaObject()->className());
        if (!section.isEmpty())
            return section;
    }
    if (pMainFrame && (!pWindow || pWindow == pMainFrame)) {
        if (pMainFrame->Mode() == DisplayMode::Small)
            return QStringLiteral("small-display");
        if (pMainFrame->ActiveClockFrame())
            return QStringLiteral("clock-window");
        return QStringLiteral("main-window");
    }
    return QStringLiteral("index");
}

void CQvApp::OpenHelp(const QString& strSection)
{
    InitQvResources();
    // The browser needs a file: the guide is written to the user's cache folder when it changed.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("quorvel-help.html"));
    QFile source(QString::fromUtf8(kHelpResource));
    QByteArray guide;
    if (source.open(QIODevice::ReadOnly))
        guide = source.readAll();
    QFile existing(path);
    bool bReady = existing.open(QIODevice::ReadOnly) && existing.readAll() == guide;
    existing.close();
    if (!bReady) {
        QSaveFile out(path);
        bReady = out.open(QIODevice::WriteOnly) && out.write(guide) == guide.size() && out.commit();
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (!strSection.isEmpty())
        url.setFragment(strSection);
    const UrlOpener& opener = Opener();
    const bool bOpened = bReady && (opener ? opener(url) : QDesktopServices::openUrl(url));
    if (!bOpened) {
        ShowMessageBox(m_pMainFrame.get(),
                       tr("Quorvel could not open its help in a browser.\nThe guide is the file %1.")
                           .arg(QDir::toNativeSeparators(path)),
                       kCaptionWarning, MsgIcon::Warning);
    }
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

/*
 * Keeps an icon in the system tray, with a tooltip of clock lines and a menu of clocks and
 * commands, and lets the main window hide behind it. Ticks and clock list changes lead to Refresh,
 * which updates the tooltip and menu only when their content differs. Menu commands go through
 * RunFrameCommand to the frame's own actions. Hiding and showing the window also switches Qt's
 * quit-on-last-window-closed setting, which decides whether closing a window ends the program.
 */
#include "panel/panelicon.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMenu>
#include <QStringList>

#include "app/clockwindows.h"
#include "app/mainframe.h"
#include "resources/appresources.h"
#include "settings/settings.h"
#include "timemodel/clocklist.h"

namespace {

// Qt menus take a single & as the mark of a shortcut letter; a doubled one is shown as &.
QString MenuText(const std::string& strText)
{
    QString text = QString::fromStdString(strText);
    text.replace(u'&', QStringLiteral("&&"));
    return text;
}

}  // namespace

CPanelIcon::CPanelIcon(ClockList& clocks, SettingsStore& settings, CMainFrame& frame, bool bAvailable, QObject* pParent)
    : QObject(pParent), m_clocks(clocks), m_settings(settings), m_frame(frame)
{
    QAction* pShowInPanel = m_frame.Action(QvCmd::ShowInPanel);
    QAction* pCloseToPanel = m_frame.Action(QvCmd::CloseToPanel);
    // The check marks are set before the toggled signals are connected below, so loading the
    // settings doesn't run this object's slots and write them back.
    pShowInPanel->setChecked(m_settings.ShowInPanel());
    pCloseToPanel->setChecked(m_settings.CloseToPanel());
    m_frame.SetPanelAvailable(bAvailable);
    // Without a panel there is no icon, menu, listener or event filter, and m_pIcon stays null.
    if (!bAvailable)
        return;

    m_pMenu = std::make_unique<QMenu>();
    // The menu must be built before the first refresh that adds clocks, as their entries are
    // inserted before m_pClocksEnd.
    BuildMenu();
    m_pIcon = std::make_unique<QSystemTrayIcon>(PanelIcon());
    // The icon does not take ownership of the menu, so m_pMenu has to keep it alive.
    m_pIcon->setContextMenu(m_pMenu.get());
    connect(m_pIcon.get(), &QSystemTrayIcon::activated, this, &CPanelIcon::OnActivated);
    connect(pShowInPanel, &QAction::toggled, this, &CPanelIcon::OnShowInPanel);
    connect(pCloseToPanel, &QAction::toggled, this, &CPanelIcon::OnCloseToPanel);
    connect(&m_frame, &CMainFrame::closedToPanel, this, &CPanelIcon::OnClosedToPanel);
    connect(&m_frame.Ticks(), &CTickSource::ticked, this, &CPanelIcon::Refresh);
    connect(&m_frame.Ticks(), &CTickSource::wokeUp, this, &CPanelIcon::Refresh);
    // The listener holds this, so the destructor must remove it. The changes that set
    // m_bClocksChanged make Refresh rebuild the lines even within the same minute.
    m_nClockListener = m_clocks.AddListener([this](ClockChange change, int) {
        switch (change) {
        case ClockChange::Opened:
        case ClockChange::Closed:
        case ClockChange::CityGone:
        case ClockChange::BaseChanged:
        case ClockChange::OffsetsChanged:
        case ClockChange::Renamed:
        case ClockChange::TimeFormChanged:
            m_bClocksChanged = true;
            Refresh();
            break;
        case ClockChange::LookChanged:
        case ClockChange::SmallShownChanged: break;
        }
    });
    m_frame.installEventFilter(this);
    Refresh();
    m_pIcon->setVisible(m_settings.ShowInPanel());
}

// The clock list and the frame are held by reference and are used here, so both must outlive this
// object.
CPanelIcon::~CPanelIcon()
{
    if (m_nClockListener != 0)
        m_clocks.RemoveListener(m_nClockListener);
    m_frame.removeEventFilter(this);
    // The program ends as without the icon once it is gone.
    QApplication::setQuitOnLastWindowClosed(true);
}

void CPanelIcon::BuildMenu()
{
    // This separator marks the place for the clocks: Refresh inserts their entries before it,
    // which keeps them at the top of the menu.
    m_pClocksEnd = m_pMenu->addSeparator();
    auto command = [this](const char* pText, int nId) {
        QAction* pAction = m_pMenu->addAction(QString::fromUtf8(pText));
        QAction* pFrameAction = m_frame.Action(nId);
        pAction->setEnabled(pFrameAction->isEnabled());
        // The entry follows its frame action's enabled state. With pAction as the context, Qt
        // drops the connection when the entry is deleted.
        connect(pFrameAction, &QAction::changed, pAction,
                [pAction, pFrameAction] { pAction->setEnabled(pFrameAction->isEnabled()); });
        connect(pAction, &QAction::triggered, this, [this, nId] { RunFrameCommand(nId); });
    };
    command(kPanelTimeDifference, QvCmd::TimeDifference);
    command(kPanelAlarms, QvCmd::Alarms);
    command(kPanelMeetingPlanner, QvCmd::MeetingPlanner);
    m_pMenu->addSeparator();
    m_pShowHide = m_pMenu->addAction(QString::fromUtf8(kPanelShowMain));
    connect(m_pShowHide, &QAction::triggered, this, [this] {
        if (IsMainWindowShown())
            HideMainWindow();
        else
            ShowMainWindow();
    });
    QAction* pExit = m_pMenu->addAction(QString::fromUtf8(kPanelExit));
    connect(pExit, &QAction::triggered, this, [this] { RunFrameCommand(QvCmd::Exit); });
    UpdateShowHideText();
}

void CPanelIcon::Refresh()
{
    if (!m_pIcon || !m_pIcon->isVisible())
        return;
    const CLocalTime now = CLocalTime::Now();
    const std::int64_t nMinute = PanelMinute(now);
    // Ticks within a minute already shown end here, unless a clock change was flagged.
    if (!m_bClocksChanged && nMinute == m_nShownMinute)
        return;
    m_bClocksChanged = false;
    m_nShownMinute = nMinute;
    std::vector<PanelClockLine> lines = PanelClockLines(m_clocks, now, m_clocks.Form() == TimeForm::TwentyFourHour);
    if (lines == m_lines)
        return;
    m_lines = std::move(lines);

    QStringList tip;
    for (const PanelClockLine& line : m_lines)
        tip << QString::fromStdString(line.strText);
    m_pIcon->setToolTip(tip.isEmpty() ? QString::fromUtf8(kAppName) : tip.join(u'\n'));

    // The menu names the clocks without their times: a minute's change leaves it alone, so the
    // panel is sent only the tooltip then.
    while (m_clockEntries.size() > m_lines.size()) {
        // Deleting a QAction also takes it out of the menu. Entries are reused by position, so
        // only the surplus at the end goes.
        delete m_clockEntries.back();
        m_clockEntries.pop_back();
    }
    while (m_clockEntries.size() < m_lines.size()) {
        auto* pAction = new QAction(m_pMenu.get());
        const std::size_t nEntry = m_clockEntries.size();
        // The entry remembers its position, not a clock, and looks up m_lines when clicked. It
        // therefore opens whichever clock its current text names, even after clocks before it have
        // closed.
        connect(pAction, &QAction::triggered, this, [this, nEntry] {
            if (nEntry >= m_lines.size())
                return;
            ShowMainWindow();
            // The window is shown first, then the clock's own frame is restored if minimized and
            // made active within its area.
            if (CClockFrame* pFrame = m_frame.FrameOfClock(m_lines[nEntry].nClock)) {
                if (pFrame->isMinimized())
                    pFrame->showNormal();
                if (QMdiArea* pArea = pFrame->mdiArea())
                    pArea->setActiveSubWindow(pFrame);
            }
        });
        m_pMenu->insertAction(m_pClocksEnd, pAction);
        m_clockEntries.push_back(pAction);
    }
    for (std::size_t n = 0; n < m_lines.size(); ++n)
        m_clockEntries[n]->setText(MenuText(m_lines[n].strName));
    // With no clocks the separator would be the menu's first item, so it is hidden.
    m_pClocksEnd->setVisible(!m_lines.empty());
}

// Qt counts a minimized window as visible, so that state is tested separately. A minimized window
// is brought back by the toggle rather than hidden.
bool CPanelIcon::IsMainWindowShown() const
{
    return m_frame.isVisible() && !m_frame.isMinimized();
}

void CPanelIcon::ShowMainWindow()
{
    QApplication::setQuitOnLastWindowClosed(true);
    // Clears only the minimized bit, so a window that was maximized comes back maximized.
    if (m_frame.isMinimized())
        m_frame.setWindowState(m_frame.windowState() & ~Qt::WindowMinimized);
    m_frame.show();
    m_frame.raise();
    m_frame.activateWindow();
}

void CPanelIcon::HideMainWindow()
{
    // A dialog or box closed while the window is away must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    m_frame.hide();
}

void CPanelIcon::OnClosedToPanel()
{
    HideMainWindow();
    // The notice appears once: the setting is stored as soon as it is due, and later closes to the
    // panel skip it.
    if (!m_settings.PanelNoticeShown()) {
        m_settings.SetPanelNoticeShown(true);
        m_pIcon->showMessage(QString::fromUtf8(kAppName), QString::fromUtf8(kPanelHiddenNotice),
                             QSystemTrayIcon::Information, 8000);
    }
}

void CPanelIcon::OnShowInPanel(bool bOn)
{
    m_settings.SetShowInPanel(bOn);
    // The icon is made visible before Refresh, which returns at once for a hidden icon. The flag
    // makes it rebuild the lines even if the minute is the one last shown.
    m_pIcon->setVisible(bOn);
    m_bClocksChanged = true;
    Refresh();
}

void CPanelIcon::OnCloseToPanel(bool bOn)
{
    m_settings.SetCloseToPanel(bOn);
}

void CPanelIcon::OnActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Only a plain click toggles the window; other reasons, such as the request for the context
    // menu, are ignored.
    if (reason != QSystemTrayIcon::Trigger)
        return;
    if (IsMainWindowShown())
        HideMainWindow();
    else
        ShowMainWindow();
}

// Brings the main window back before the command runs, which also restores quitting on the last
// window's close. The action is checked again here, as a disabled one must not be triggered.
void CPanelIcon::RunFrameCommand(int nId)
{
    ShowMainWindow();
    if (QAction* pAction = m_frame.Action(nId); pAction && pAction->isEnabled())
        pAction->trigger();
}

bool CPanelIcon::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == &m_frame) {
        switch (pEvent->type()) {
        case QEvent::Show:
            // However the window came back, closing it ends the program again.
            QApplication::setQuitOnLastWindowClosed(true);
            UpdateShowHideText();
            break;
        case QEvent::Close:
            // An end without the question (the session's end, --quit-after) may find the window
            // in the panel, and a hidden window's close ends no event loop by itself.
            if (m_frame.IsExiting()) {
                QApplication::setQuitOnLastWindowClosed(true);
                // The quit is queued, so the close event is finished before the event loop ends.
                if (!m_frame.isVisible())
                    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            }
            break;
        case QEvent::Hide:
        case QEvent::WindowStateChange: UpdateShowHideText(); break;
        default: break;
        }
    }
    // The filter only watches: the events are passed on to the frame as usual.
    return QObject::eventFilter(pWatched, pEvent);
}

// The entry names what a click will do, so it offers to hide the window while it is shown and to
// show it while it is hidden or minimized.
void CPanelIcon::UpdateShowHideText()
{
    if (m_pShowHide)
        m_pShowHide->setText(QString::fromUtf8(IsMainWindowShown() ? kPanelHideMain : kPanelShowMain));
}

#include "app/mainframe.h"

#include <utility>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "alarmdialogs/alarmsdlg.h"
#include "app/alarmloop.h"
#include "app/arrange.h"
#include "app/clockcommands.h"
#include "app/clockdoc.h"
#include "app/keypanes.h"
#include "app/noticebar.h"
#include "app/startatlogin.h"
#include "platform/accessibility.h"
#include "platform/displayserver.h"
#include "platform/menuitemdescription.h"
#include "platform/messagebox.h"
#include "resources/appresources.h"
#include "resources/messages.h"
#include "resources/platformtexts.h"
#include "startup/workfolder.h"
#include "timemodel/clocklist.h"
#include "timemodel/localtime.h"
#include "timeslider/timeslider.h"
#include "timeslider/workinghoursdlg.h"


namespace {

constexpr QPoint kRegularPos(26, 16);
constexpr QSize kRegularSize(600, 440);

// The popup menus let the pointer rest on a greyed item too: it is highlighted and its prompt
// shows in the status bar, as for any other item; choosing it still does nothing.
class CMenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* pOption, const QWidget* pWidget,
                  QStyleHintReturn* pReturn) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, pOption, pWidget, pReturn);
    }
};

QStyle* MenuStyle()
{
    static QPointer<CMenuStyle> pStyle;
    if (!pStyle) {
        pStyle = new CMenuStyle;
        pStyle->setParent(qApp);
    }
    return pStyle;
}

}  // namespace

CMainFrame::CMainFrame(ClockList& clocks, const WorkFolder& folder, SettingsStore& settings, QWidget* pParent)
    : QMainWindow(pParent), m_clocks(clocks), m_folder(folder), m_pSettings(&settings)
{
    // Whoever changes a clock, its windows follow from here.
    m_nClockListener = m_clocks.AddListener([this](ClockChange change, int nClock) {
        switch (change) {
        case ClockChange::BaseChanged:
        case ClockChange::OffsetsChanged: ClockOffsetsChanged(); break;
        case ClockChange::Renamed:
        case ClockChange::LookChanged: ClockLookChanged(nClock); break;
        case ClockChange::Opened:
            if (m_pendingWindows)
                m_pendingWindows->push_back(nClock);
            else
                OpenClockWindow(nClock);
            break;
        case ClockChange::Closed: OnClockClosed(nClock); break;
        case ClockChange::TimeFormChanged: TimeFormChanged(); break;
        case ClockChange::CityGone:
        case ClockChange::SmallShownChanged: break;
        }
    });
    setWindowTitle(QString::fromUtf8(kAppName));
    setWindowIcon(ProgramIcon());
    m_pMdiArea = new QMdiArea(this);
    m_pMdiArea->setActivationOrder(QMdiArea::StackingOrder);
    // The strip of the small display is lower than a scroll area would like to be.
    m_pMdiArea->setMinimumSize(1, 1);
    // The client area: the notices above the clock windows.
    auto* pClient = new QWidget(this);
    auto* pClientLayout = new QVBoxLayout(pClient);
    pClientLayout->setContentsMargins(0, 0, 0, 0);
    pClientLayout->setSpacing(0);
    // The time control above the notices: what the clocks show, never the alarms or the files.
    m_pTimeSlider = new CTimeSlider(
        m_clocks, m_folder.CityFile(),
        [this] {
            const CClockFrame* pFrame = ActiveClockFrame();
            return pFrame ? pFrame->Clock() : -1;
        },
        pClient);
    addAction(m_pTimeSlider->NowAction());
    connect(m_pTimeSlider, &CTimeSlider::momentChanged, this, &CMainFrame::OnMomentChanged);
    pClientLayout->addWidget(m_pTimeSlider);
    m_pNoticeBar = new CNoticeBar(pClient);
    connect(m_pNoticeBar, &CNoticeBar::focusLeft, this, &CMainFrame::FocusActiveClock);
    m_pAlarmLoop = std::make_unique<CAlarmLoop>(m_clocks, m_folder, settings, m_ticks, *m_pNoticeBar, *this);
    connect(m_pAlarmLoop.get(), &CAlarmLoop::offsetsRecomputed, this, &CMainFrame::offsetsRecomputed);
    connect(m_pAlarmLoop.get(), &CAlarmLoop::resuming, this, &CMainFrame::OnResuming);
    pClientLayout->addWidget(m_pNoticeBar);
    pClientLayout->addWidget(m_pMdiArea, 1);
    setCentralWidget(pClient);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);
    CreateActions();
    m_pSmallDisplay = new CSmallDisplay(*this, *m_pMdiArea, m_clocks, *Action(QvCmd::AlwaysOnTop), [this] {
        statusBar()->hide();
        m_pToolBar->hide();
        m_pTimeSlider->hide();
        // The window's smallest height follows at once, before the strip is sized.
        centralWidget()->layout()->invalidate();
        if (layout())
            layout()->activate();
        m_pNoticeBar->SetShownInMode(false);
    });
    connect(m_pSmallDisplay, &CSmallDisplay::laidOut, this, &CMainFrame::OnSmallDisplayLaidOut);
    m_pArranger = new CWindowArranger(*this, *m_pMdiArea, m_pSmallDisplay->Mode(), this);
    m_viewContext.pClocks = &m_clocks;
    m_viewContext.pWindows = this;
    m_viewContext.pMode = &m_pSmallDisplay->Mode();
    m_viewContext.pTicks = &m_ticks;
    m_viewContext.pMoment = &m_pTimeSlider->Moment();
    m_viewContext.pSettings = m_pSettings;
    connect(Action(QvCmd::SmallDisplay), &QAction::triggered, m_pSmallDisplay, &CSmallDisplay::Layout);
    connect(Action(QvCmd::ChooseClocks), &QAction::triggered, m_pSmallDisplay, &CSmallDisplay::ChooseClocks);
    connect(Action(QvCmd::AlwaysOnTop), &QAction::triggered, m_pSmallDisplay, &CSmallDisplay::ToggleAlwaysOnTop);
    connect(Action(QvCmd::Tile), &QAction::triggered, m_pArranger, &CWindowArranger::Tile);
    connect(Action(QvCmd::Cascade), &QAction::triggered, m_pArranger, &CWindowArranger::Cascade);
    connect(Action(QvCmd::ArrangeIcons), &QAction::triggered, m_pArranger, &CWindowArranger::ArrangeIcons);
    CreateMenus();
    connect(&m_ticks, &CTickSource::ticked, this, &CMainFrame::OnTimer);
    connect(&m_exposure, &CWindowExposure::seenChanged, this, &CMainFrame::OnSeenChanged);
}

CMainFrame::~CMainFrame()
{
    m_clocks.RemoveListener(m_nClockListener);
    m_ticks.Stop();
    // The parts that watch the keyboard and the size of the client area stop before anything goes.
    delete m_pKeyPanes;
    m_pKeyPanes = nullptr;
    delete m_pArranger;
    m_pArranger = nullptr;
    // The clock windows go first, quietly: the frame's handlers must not run on a half-destroyed
    // frame. At the exit that leaves every clock's flags as they are.
    disconnect(m_pMdiArea, nullptr, this, nullptr);
    for (CClockFrame* pFrame : ClockFrames()) {
        disconnect(pFrame->Doc(), nullptr, this, nullptr);
        disconnect(pFrame, nullptr, this, nullptr);
        pFrame->AllowClose();
    }
    delete m_pMdiArea;
    m_pMdiArea = nullptr;
    for (const QPointer<CClockFrame>& pRemoved : std::as_const(m_removedWindows))
        delete pRemoved.data();
}

void CMainFrame::CreateActions()
{
    for (const MenuBarItemTemplate& bar : MainMenuTemplate()) {
        auto make = [this](int nId, const char* pText, bool bInactive) {
            auto* pAction = new QAction(QString::fromUtf8(pText), this);
            pAction->setStatusTip(CommandPrompt(nId));
            pAction->setData(nId);
            pAction->setEnabled(!bInactive);
            pAction->setMenuRole(QAction::NoRole);
            m_actions.insert(nId, pAction);
            return pAction;
        };
        if (bar.items.empty())
            make(bar.nId, bar.pText, false);
        for (const MenuItemTemplate& item : bar.items)
            if (item.nId != 0)
                make(item.nId, item.pText, item.bInactive);
    }
    // F1, the accelerator of the context help.
    auto* pHelp = new QAction(QString::fromUtf8(kContextHelpAction), this);
    pHelp->setShortcut(QKeySequence(Qt::Key_F1));
    pHelp->setShortcutContext(Qt::WindowShortcut);
    pHelp->setData(int(QvCmd::ContextHelp));
    addAction(pHelp);
    m_actions.insert(QvCmd::ContextHelp, pHelp);
    // Ctrl+F6 and Ctrl+Shift+F6 go round the clock windows in the order they were opened (Ctrl+Tab
    // flips between the two used last); F6 goes between the notice bar and the clocks.
    const struct {
        int nId;
        QKeySequence key;
    } keys[] = {{QvCmd::NextClockWindow, QKeySequence(Qt::CTRL | Qt::Key_F6)},
                {QvCmd::PreviousClockWindow, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6)},
                {QvCmd::NoticeBarFocus, QKeySequence(Qt::Key_F6)}};
    for (const auto& key : keys) {
        auto* pAction = new QAction(this);
        pAction->setShortcut(key.key);
        pAction->setShortcutContext(Qt::WindowShortcut);
        pAction->setData(key.nId);
        addAction(pAction);
        m_actions.insert(key.nId, pAction);
    }
    connect(Action(QvCmd::NextClockWindow), &QAction::triggered, this, [this] { ActivateNeighbourClock(1); });
    connect(Action(QvCmd::PreviousClockWindow), &QAction::triggered, this, [this] { ActivateNeighbourClock(-1); });
    connect(Action(QvCmd::NoticeBarFocus), &QAction::triggered, this, &CMainFrame::ToggleNoticeBarFocus);


    // The clock window's commands act on the active window's clock.
    ConnectClockCommand(QvCmd::ClockFont, [this](CClockFrame& frame) { CmdClockFont(m_clocks, frame.Clock(), *this); });
    ConnectClockCommand(QvCmd::ClockColor,
                        [this](CClockFrame& frame) { CmdClockColor(m_clocks, frame.Clock(), *this); });
    ConnectClockCommand(QvCmd::CloseClock, [this](CClockFrame& frame) {
        const int nClock = frame.Clock();
        if (CmdCloseClock(m_clocks, nClock, frame.View()))
            RemoveWindowOfClosedClock(nClock);
    });
    ConnectClockCommand(QvCmd::ChooseBaseClock,
                        [this](CClockFrame& frame) { CmdChooseBaseClock(m_clocks, frame.Clock(), *this); });
    ConnectClockCommand(QvCmd::CityFacts,
                        [this](CClockFrame& frame) { CmdClockFacts(m_clocks, frame.Clock(), *this); });
    ConnectClockCommand(QvCmd::TimeDifference,
                        [this](CClockFrame& frame) { CmdTimeDifference(m_clocks, frame.Clock(), *this); });
    ConnectClockCommand(QvCmd::RenameClock, [](CClockFrame& frame) { frame.View()->OnRenameClock(); });
    connect(Action(QvCmd::Exit), &QAction::triggered, this, [this] {
        m_bExitCommand = true;
        close();
        m_bExitCommand = false;
    });
    for (int nId : {int(QvCmd::ShowInPanel), int(QvCmd::CloseToPanel)})
        Action(nId)->setCheckable(true);
    connect(Action(QvCmd::ShowInPanel), &QAction::toggled, this, &CMainFrame::UpdateCommandUI);
    connect(Action(QvCmd::Alarms), &QAction::triggered, this, &CMainFrame::OnAlarms);
    connect(Action(QvCmd::WorkingHours), &QAction::triggered, this, &CMainFrame::OnWorkingHours);
    connect(Action(QvCmd::RegularDisplay), &QAction::triggered, this, &CMainFrame::OnRegularDisplay);
    connect(Action(QvCmd::Toolbar), &QAction::triggered, this, &CMainFrame::OnToggleToolbar);
    connect(Action(QvCmd::StatusBar), &QAction::triggered, this, &CMainFrame::OnToggleStatusBar);
    connect(Action(QvCmd::TwentyFourHourClock), &QAction::triggered, this, [this] {
        m_clocks.SetForm(m_clocks.Form() == TimeForm::TwentyFourHour ? TimeForm::TwelveHour : TimeForm::TwentyFourHour);
    });
    ShowTimeFormCheck();
}

void CMainFrame::CreateMenus()
{
    QMenuBar* pBar = menuBar();
    for (const MenuBarItemTemplate& bar : MainMenuTemplate()) {
        if (bar.items.empty()) {
            pBar->addAction(Action(bar.nId));
            continue;
        }
        QMenu* pMenu = pBar->addMenu(QString::fromUtf8(bar.pText));
        pMenu->setToolTipsVisible(false);
        pMenu->setStyle(MenuStyle());
        for (const MenuItemTemplate& item : bar.items) {
            if (item.nId == 0)
                pMenu->addSeparator();
            else
                pMenu->addAction(Action(item.nId));
        }
        if (bar.items.front().nId == QvCmd::RegularDisplay) {
            m_pWindowMenu = pMenu;
            // Where the display server can't keep a window above, Always on Top tells why.
            pMenu->setToolTipsVisible(true);
            DescribeMenuItemByToolTip(Action(QvCmd::AlwaysOnTop));
        }
        // A menu left with Escape leaves the menu bar too: the focus goes back where it was,
        // rather than staying on a menu bar that shows no highlight.
        connect(pMenu, &QMenu::aboutToHide, this, [this] {
            QTimer::singleShot(0, this, [this] {
                QMenuBar* pMenuBar = menuBar();
                if (pMenuBar->hasFocus() && !QApplication::activePopupWidget()) {
                    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QCoreApplication::sendEvent(pMenuBar, &escape);
                }
            });
        });
    }
    if (m_pWindowMenu) {
        // Beyond the menu's own items: whether the session starts the program.
        m_pWindowMenu->addSeparator();
        auto* pStartAtLogin = m_pWindowMenu->addAction(QString::fromUtf8(kStartAtLoginItem));
        pStartAtLogin->setObjectName(QStringLiteral("startAtLogin"));
        pStartAtLogin->setStatusTip(QString::fromUtf8(kStartAtLoginPrompt));
        auto* pAutostart = new CStartAtLogin(*pStartAtLogin, *this, this);
        connect(m_pWindowMenu, &QMenu::aboutToShow, pAutostart, &CStartAtLogin::Refresh);
        m_pWindowListSeparator = m_pWindowMenu->addSeparator();
        m_pWindowListSeparator->setVisible(false);
        connect(m_pWindowMenu, &QMenu::aboutToShow, this, &CMainFrame::RebuildWindowList);
    }
}

bool CMainFrame::CreateToolBar()
{
    m_pToolBar = new CQvToolBar(this);
    m_pToolBar->setObjectName(QStringLiteral("toolbar59392"));
    m_pToolBar->setWindowTitle(QString::fromUtf8(kToolbarName));
    m_pToolBar->setMovable(false);
    m_pToolBar->setFloatable(false);
    m_pToolBar->setIconSize(QSize(kToolbarPictureWidth, kToolbarPictureHeight));
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const auto& toolbarSlots = ToolbarSlots();
    for (std::size_t i = 0; i < toolbarSlots.size(); ++i) {
        QAction* pAction = nullptr;
        if (toolbarSlots[i].nId == 0) {
            pAction = m_pToolBar->addSeparator();
        } else {
            pAction = Action(toolbarSlots[i].nId);
            pAction->setIcon(ToolbarPicture(toolbarSlots[i].pPicture));
            m_pToolBar->addAction(pAction);
        }
        m_pToolBar->SetSlotAction(static_cast<int>(i), pAction);
    }
    // The menus show texts only: the pictures belong to the toolbar.
    for (QAction* pAction : std::as_const(m_actions))
        pAction->setIconVisibleInMenu(false);
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    return true;
}

bool CMainFrame::CreateStatusBar()
{
    QStatusBar* pStatus = statusBar();
    pStatus->setObjectName(QStringLiteral("statusbar59393"));
    pStatus->setSizeGripEnabled(true);
    m_pKeyPanes = new CKeyPanes(*pStatus);
    // The message pane says how to get help whenever no prompt is shown.
    // While another moment is shown, it says which instead.
    connect(pStatus, &QStatusBar::messageChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            ShowIdleText();
    });
    ShowIdleText();
    return true;
}

bool CMainFrame::Create()
{
    if (!CreateToolBar() || !CreateStatusBar())
        return false;
    m_pArranger->FollowAreaSize();
    m_pKeyPanes->FollowKeys();
    UpdateCommandUI();
    if (m_keptPlace.frame) {
        // Kept from an earlier run, on a screen that exists now; a strip's place with the
        // regular size, until the strip is laid out.
        QRect kept = PlaceOnScreens(*m_keptPlace.frame, ScreenRects(true));
        m_keptPlace.frame->moveTopLeft(kept.topLeft());
        if (m_keptPlace.mode == DisplayMode::Small)
            kept.setSize(kRegularSize);
        resize(kept.size());
        if (DisplayServer().Can(DisplayCapability::PlaceWindow))
            DisplayServer().PlaceWindow(this, kept.topLeft());
        show();
        raise();
        activateWindow();
    } else {
        PlaceFrame(kRegularPos, kRegularSize);
        show();
        raise();
        activateWindow();
        PlaceFrame(kRegularPos, kRegularSize);
    }
    m_pKeyPanes->Update();
    m_ticks.Start();
    return true;
}

void CMainFrame::RestoreKeptMode()
{
    if (m_keptPlace.bAlwaysOnTop && DisplayServer().Can(DisplayCapability::KeepAbove))
        m_pSmallDisplay->SetAlwaysOnTopChoice(true);
    if (m_keptPlace.mode != DisplayMode::Small)
        return;
    if (m_keptPlace.frame)
        m_pSmallDisplay->LayoutAt(m_keptPlace.frame->topLeft());
    else
        m_pSmallDisplay->Layout();
}

FramePlace CMainFrame::CurrentPlace() const
{
    FramePlace place;
    place.mode = m_pSmallDisplay->Mode();
    place.bAlwaysOnTop = m_pSmallDisplay->AlwaysOnTop();
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    place.frame = QRect(frameGeometry().topLeft(), normal.size());
    if (isMaximized() || isMinimized())
        place.frame->moveTopLeft(normal.topLeft());
    return place;
}

QPoint CMainFrame::OnMainWindowScreen(QPoint pos) const
{
    const QList<QRect> screens = ScreenRects();
    return screens.isEmpty() ? pos : screens[ScreenOfWindow(frameGeometry(), screens)].topLeft() + pos;
}

void CMainFrame::PlaceFrame(QPoint pos, QSize outer)
{
    const QSize extents = frameGeometry().size() - geometry().size();
    resize(outer - extents);
    if (DisplayServer().Can(DisplayCapability::PlaceWindow))
        DisplayServer().PlaceWindow(this, pos);
    // A window manager tells the size of its frame only once the window is on screen: place the
    // window again then, unless it has been moved or sized meanwhile.
    if (extents.isNull() && isVisible()) {
        const QRect placed = geometry();
        QTimer::singleShot(300, this, [this, pos, outer, placed] {
            if (geometry() == placed && !(frameGeometry().size() - geometry().size()).isNull())
                PlaceFrame(pos, outer);
        });
    }
}

// -- Clock windows ------------------------------------------------------------------------------

CClockFrame* CMainFrame::CreateClockWindow(int nClock, bool bPlace)
{
    auto* pDoc = new CQvDoc;
    auto* pView = new CQvView(m_viewContext, nClock);
    if (!pDoc->OnNewDocument(m_clocks, nClock)) {
        delete pView;
        delete pDoc;
        return nullptr;
    }
    auto* pFrame = new CClockFrame(pDoc, pView);
    connect(pDoc, &CQvDoc::titleChanged, this, [this] { UpdateFrameTitle(); });
    m_pMdiArea->addSubWindow(pFrame);
    pFrame->setWindowTitle(pDoc->Title());
    connect(pFrame, &QMdiSubWindow::windowStateChanged, this, [this] { UpdateFrameTitle(); });

    // A new child window takes the place where it hides the least of the others; windows opened
    // together are arranged by their caller.
    if (bPlace)
        pFrame->setGeometry(m_pArranger->NextNewWindowPlace(*pFrame));
    pView->OnInitialUpdate();
    pFrame->SetBaseMark(nClock == m_clocks.FindBaseClock());
    // Each clock window is a Tab scope of its own: the bar is reached from here.
    pView->installEventFilter(this);
    return pFrame;
}

bool CMainFrame::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress) {
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        const bool bTab = pKey->key() == Qt::Key_Tab || pKey->key() == Qt::Key_Backtab;
        if (bTab && !(pKey->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && m_pNoticeBar->isVisible()) {
            QWidget* pBefore = QApplication::focusWidget();
            if (m_pNoticeBar->FocusFirstButton()) {
                m_pFocusBeforeNotices = pBefore;
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(pWatched, pEvent);
}

void CMainFrame::OpenClockWindow(int nClock)
{
    CClockFrame* pFrame = CreateClockWindow(nClock);
    if (!pFrame)
        return;
    pFrame->show();
    m_pMdiArea->setActiveSubWindow(pFrame);
    // In the small display a new clock joins the strip instead of floating over it.
    m_pSmallDisplay->ClockOpened(nClock);
    UpdateCommandUI();
}

void CMainFrame::OpenWindowsTogether(const std::function<void()>& change)
{
    m_pendingWindows.emplace();
    change();
    const std::vector<int> clocks = std::move(*m_pendingWindows);
    m_pendingWindows.reset();
    OpenClockWindows(clocks);
}

void CMainFrame::OpenClockWindows(const std::vector<int>& clocks)
{
    if (m_pSmallDisplay->IsShown()) {
        for (int nClock : clocks)
            OpenClockWindow(nClock);
        return;
    }
    // A shown child window activates itself, and every activation deactivates all the other
    // windows: one at a time that grows with the square of the clocks. Shown while the client
    // area is disabled they stay inactive, and the last one is activated once; the windows end
    // as opening them one by one leaves them.
    m_pMdiArea->setEnabled(false);
    CClockFrame* pLast = nullptr;
    for (int nClock : clocks) {
        if (CClockFrame* pFrame = CreateClockWindow(nClock, false)) {
            pFrame->show();
            pLast = pFrame;
        }
    }
    m_pMdiArea->setEnabled(true);
    if (pLast)
        m_pMdiArea->setActiveSubWindow(pLast);
    UpdateCommandUI();
}

void CMainFrame::CloseClockWindow(int nClock)
{
    if (nClock < 0 || nClock >= m_clocks.Count())
        return;
    m_clocks.CloseClock(nClock);
    RemoveWindowOfClosedClock(nClock);
}

void CMainFrame::OnClockClosed(int nClock)
{
    // A clock whose city left the database (CityGone) keeps its window until it is closed.
    if (CClockFrame* pFrame = FrameOfClock(nClock))
        RemoveClockWindow(pFrame);
}

void CMainFrame::RemoveWindowOfClosedClock(int nClock)
{
    // A clock whose city left the database is closed in the list already: closing it there
    // again tells nothing, and its window goes here.
    const CClock& clock = m_clocks.At(nClock);
    if (clock.bOpen || clock.bSmallShown)
        return;
    if (CClockFrame* pFrame = FrameOfClock(nClock))
        RemoveClockWindow(pFrame);
}

void CMainFrame::RemoveClockWindow(CClockFrame* pFrame)
{
    disconnect(pFrame->Doc(), nullptr, this, nullptr);
    disconnect(pFrame, nullptr, this, nullptr);
    disconnect(&m_ticks, nullptr, pFrame->View(), nullptr);
    pFrame->AllowClose();
    pFrame->close();
    m_pMdiArea->removeSubWindow(pFrame);
    m_removedWindows.removeAll(nullptr);
    m_removedWindows.append(pFrame);
    pFrame->deleteLater();
    UpdateCommandUI();
}

void CMainFrame::ClockLookChanged(int nClock)
{
    CClockFrame* pFrame = FrameOfClock(nClock);
    if (!pFrame)
        return;
    pFrame->Doc()->UpdateTitle(m_clocks, nClock);
    pFrame->View()->ReloadLook();
    UpdateFrameTitle();
}

void CMainFrame::ClockOffsetsChanged()
{
    UpdateBaseMark();
    for (CClockFrame* pFrame : ClockFrames())
        pFrame->View()->UpdateView();
    emit offsetsRecomputed();
}

void CMainFrame::ShowIdleText()
{
    const QString moment = m_pTimeSlider->StatusText();
    statusBar()->showMessage(moment.isEmpty() ? QString::fromUtf8(kIdlePrompt) : moment);
}

void CMainFrame::OnMomentChanged()
{
    for (CClockFrame* pFrame : ClockFrames())
        pFrame->View()->UpdateView();
    if (statusBar())
        ShowIdleText();
}

void CMainFrame::TimeFormChanged()
{
    ShowTimeFormCheck();
    if (!m_pTimeSlider->Moment().IsNow())
        ShowIdleText();
    for (CClockFrame* pFrame : ClockFrames())
        pFrame->View()->UpdateView();
}

void CMainFrame::ShowTimeFormCheck()
{
    // A check mark while the 24-hour clock is on, and nothing (not an empty box) while it is off.
    QAction* pAction = Action(QvCmd::TwentyFourHourClock);
    const bool bOn = m_clocks.Form() == TimeForm::TwentyFourHour;
    pAction->setCheckable(bOn);
    pAction->setChecked(bOn);
}

void CMainFrame::UpdateBaseMark()
{
    const int nBase = m_clocks.FindBaseClock();
    for (CClockFrame* pFrame : ClockFrames())
        pFrame->SetBaseMark(nBase >= 0 && pFrame->Clock() == nBase);
}

QList<CClockFrame*> CMainFrame::ClockFrames() const
{
    QList<CClockFrame*> frames;
    for (QMdiSubWindow* pWindow : m_pMdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto* pFrame = qobject_cast<CClockFrame*>(pWindow))
            frames.append(pFrame);
    return frames;
}

CClockFrame* CMainFrame::FrameOfClock(int nClock) const
{
    for (CClockFrame* pFrame : ClockFrames())
        if (pFrame->Clock() == nClock)
            return pFrame;
    return nullptr;
}

CClockFrame* CMainFrame::ActiveClockFrame() const
{
    // The current window stays current while another top-level window (a dialog) is active.
    return qobject_cast<CClockFrame*>(m_pMdiArea->currentSubWindow());
}

CQvView* CMainFrame::ActiveView() const
{
    CClockFrame* pFrame = ActiveClockFrame();
    return pFrame ? pFrame->View() : nullptr;
}

void CMainFrame::ConnectClockCommand(int nId, std::function<void(CClockFrame&)> command)
{
    connect(Action(nId), &QAction::triggered, this, [this, command = std::move(command)] {
        if (CClockFrame* pFrame = ActiveClockFrame())
            command(*pFrame);
        UpdateCommandUI();
    });
}

void CMainFrame::ActivateNeighbourClock(int nStep)
{
    if (m_pSmallDisplay->IsShown())
        return;
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* pWindow : m_pMdiArea->subWindowList(QMdiArea::CreationOrder))
        if (pWindow->isVisible())
            windows.append(pWindow);
    if (windows.isEmpty())
        return;
    const qsizetype nActive = windows.indexOf(m_pMdiArea->activeSubWindow());
    const qsizetype nCount = windows.size();
    const qsizetype nNext = nActive < 0 ? 0 : ((nActive + nStep) % nCount + nCount) % nCount;
    QMdiSubWindow* pNext = windows.at(nNext);
    m_pMdiArea->setActiveSubWindow(pNext);
    if (CClockFrame* pFrame = qobject_cast<CClockFrame*>(pNext); pFrame && pFrame->View())
        pFrame->View()->setFocus(Qt::TabFocusReason);
}

void CMainFrame::ToggleNoticeBarFocus()
{
    if (m_pNoticeBar->HasFocusInside()) {
        FocusActiveClock();
        return;
    }
    QWidget* pBefore = QApplication::focusWidget();
    if (m_pNoticeBar->FocusFirstButton())
        m_pFocusBeforeNotices = pBefore;
    else
        FocusActiveClock();
}

void CMainFrame::FocusActiveClock()
{
    // Back where the focus was before F6, else to the active clock.
    if (QWidget* pBefore = m_pFocusBeforeNotices; pBefore && pBefore->isVisible()) {
        m_pFocusBeforeNotices = nullptr;
        pBefore->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (CQvView* pView = ActiveView())
        pView->setFocus(Qt::OtherFocusReason);
    else
        m_pMdiArea->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow*)
{
    UpdateCommandUI();
    // The moment is told in the active clock's city.
    if (!m_pTimeSlider->Moment().IsNow())
        ShowIdleText();
}

void CMainFrame::UpdateFrameTitle()
{
    // "Quorvel - Paris, France", or "Quorvel - [Paris, France]" while that window is maximised.
    const CClockFrame* pFrame = ActiveClockFrame();
    QString title = QString::fromUtf8(kAppName);
    if (pFrame) {
        const QString doc = pFrame->Doc()->Title();
        title = QString::fromUtf8(kFrameTitleFormat)
                    .arg(title, pFrame->isMaximized() ? QString::fromUtf8(kMaximisedTitleFormat).arg(doc) : doc);
    }
    setWindowTitle(title);
}

// Built only when the Window menu is about to show, reusing its entries: opening or renaming a
// clock costs nothing here however many clocks there are.
void CMainFrame::RebuildWindowList()
{
    if (!m_pWindowMenu)
        return;
    const QList<CClockFrame*> frames = ClockFrames();
    const CClockFrame* pActive = ActiveClockFrame();
    while (m_windowList.size() > frames.size()) {
        QAction* pAction = m_windowList.takeLast();
        m_windowListFrames.removeLast();
        m_pWindowMenu->removeAction(pAction);
        delete pAction;
    }
    while (m_windowList.size() < frames.size()) {
        const qsizetype nEntry = m_windowList.size();
        auto* pAction = new QAction(m_pWindowMenu);
        pAction->setStatusTip(QString::fromUtf8(kWindowListPrompt));
        connect(pAction, &QAction::triggered, this, [this, nEntry] {
            if (nEntry >= m_windowListFrames.size())
                return;
            const QPointer<CClockFrame> guard = m_windowListFrames.at(nEntry);
            if (!guard)
                return;
            if (guard->isMinimized())
                guard->showNormal();
            m_pMdiArea->setActiveSubWindow(guard);
        });
        m_pWindowMenu->addAction(pAction);
        m_windowList.append(pAction);
        m_windowListFrames.append(nullptr);
    }
    for (qsizetype n = 0; n < frames.size(); ++n) {
        CClockFrame* pFrame = frames[n];
        QString title = pFrame->Doc()->Title();
        title.replace(u'&', QStringLiteral("&&"));
        const QString text =
            QString::fromUtf8(n < 9 ? kWindowListEntry : kWindowListEntryPast9).arg(QString::number(n + 1), title);
        QAction* pAction = m_windowList[n];
        pAction->setText(text);
        // Only the active window carries a check mark; the others show none at all.
        pAction->setCheckable(pFrame == pActive);
        pAction->setChecked(pFrame == pActive);
        m_windowListFrames[n] = pFrame;
    }
    m_pWindowListSeparator->setVisible(!frames.isEmpty());
}

void CMainFrame::UpdateCommandUI()
{
    const bool bRegular = !m_pSmallDisplay->IsShown();
    const bool bClockWindow = ActiveClockFrame() != nullptr;
    auto enable = [this](int nId, bool bEnabled) {
        QAction* pAction = Action(nId);
        if (!pAction || pAction->isEnabled() == bEnabled)
            return;
        pAction->setEnabled(bEnabled);
        AnnounceActionEnabled(pAction);
    };
    enable(QvCmd::SmallDisplay, bRegular);
    for (int nId : {int(QvCmd::RegularDisplay), int(QvCmd::ChooseClocks)})
        enable(nId, !bRegular);
    // Where the display server can't keep a window above the others, the command says why
    // instead of taking a check mark that nothing would honour. The status bar has room for a
    // short sentence only, and the small display has none: the whole reason is the item's
    // tooltip, which a screen reader reads as its description.
    const QString strNoKeepAbove = MissingText(DisplayServer(), DisplayCapability::KeepAbove);
    enable(QvCmd::AlwaysOnTop, !bRegular && strNoKeepAbove.isEmpty());
    if (QAction* pAction = Action(QvCmd::AlwaysOnTop)) {
        const QString strStatus =
            strNoKeepAbove.isEmpty() ? CommandPrompt(QvCmd::AlwaysOnTop) : QString::fromUtf8(kKeepAboveUnavailable);
        if (pAction->statusTip() != strStatus) {
            pAction->setStatusTip(strStatus);
            pAction->setToolTip(strNoKeepAbove);
            AnnounceDescriptionChange(pAction);
        }
    }
    // The panel's two options: greyed, and saying why, where the desktop has no panel for icons.
    enable(QvCmd::ShowInPanel, m_bPanelAvailable);
    enable(QvCmd::CloseToPanel, m_bPanelAvailable && Action(QvCmd::ShowInPanel)->isChecked());
    for (int nId : {int(QvCmd::ShowInPanel), int(QvCmd::CloseToPanel)})
        Action(nId)->setStatusTip(m_bPanelAvailable ? CommandPrompt(nId) : QString::fromUtf8(kNoPanelPrompt));
    for (int nId :
         {int(QvCmd::Tile), int(QvCmd::Cascade), int(QvCmd::ArrangeIcons), int(QvCmd::Toolbar), int(QvCmd::StatusBar)})
        enable(nId, bRegular);
    for (int nId :
         {int(QvCmd::TimeDifference), int(QvCmd::CityFacts), int(QvCmd::ChooseBaseClock), int(QvCmd::RenameClock),
          int(QvCmd::ClockColor), int(QvCmd::ClockFont), int(QvCmd::CloseClock), int(QvCmd::Alarms)})
        enable(nId, bClockWindow);
    for (int nId : {int(QvCmd::SelectCity), int(QvCmd::CityListMaintenance), int(QvCmd::UpdateDstRules),
                    int(QvCmd::Conversions), int(QvCmd::About), int(QvCmd::Exit), int(QvCmd::HelpIndex),
                    int(QvCmd::HelpUsing), int(QvCmd::TwentyFourHourClock), int(QvCmd::WorkingHours)})
        enable(nId, true);
    UpdateFrameTitle();
}

// -- Arrangements and display modes ---------------------------------------------------------------

void CMainFrame::OnRegularDisplay()
{
    if (!m_pSmallDisplay->IsShown())
        return;
    m_pSmallDisplay->SetRegular();
    statusBar()->show();
    m_pTimeSlider->show();
    m_pNoticeBar->SetShownInMode(true);
    m_pToolBar->show();
    m_pSmallDisplay->SetStaysOnTop(false);
    PlaceFrame(OnMainWindowScreen(kRegularPos), kRegularSize);
    show();
    if (layout())
        layout()->activate();
    update();
    UpdateCommandUI();
    TileSideBySide();
    for (CClockFrame* pFrame : ClockFrames())
        pFrame->View()->UpdateView();
}

void CMainFrame::OnSmallDisplayLaidOut()
{
    UpdateCommandUI();
    for (CClockFrame* pFrame : ClockFrames())
        pFrame->View()->UpdateView();
}

void CMainFrame::OnToggleToolbar()
{
    m_pToolBar->setVisible(!m_pToolBar->isVisible());
    if (layout())
        layout()->activate();
    TileSideBySide();
}

void CMainFrame::OnToggleStatusBar()
{
    statusBar()->setVisible(!statusBar()->isVisible());
    if (layout())
        layout()->activate();
    TileSideBySide();
}

// -- Timer, alarms, keys --------------------------------------------------------------------------

void CMainFrame::OnTimer()
{
    const CLocalTime now = CLocalTime::Now();
    m_pToolBar->SetIndicatorText(QString::fromStdString(SecondsIndicatorText(now)));
    m_pAlarmLoop->CheckAlarmEvent(now);
}

void CMainFrame::OnSeenChanged(bool bSeen)
{
    // After the exit the beat stays as it is.
    if (!m_bExiting)
        m_pAlarmLoop->SetSeen(bSeen);
}

void CMainFrame::OnResuming(bool bTimeMoved)
{
    // Called before the window that came into sight is painted, so its first paint shows now.
    if (bTimeMoved) {
        m_pToolBar->SetIndicatorText(QString::fromStdString(SecondsIndicatorText(CLocalTime::Now())));
        for (CClockFrame* pFrame : ClockFrames())
            pFrame->View()->UpdateView();
    }
    m_pKeyPanes->Update();
}

void CMainFrame::ScheduleAlarms()
{
    m_pAlarmLoop->ScheduleAlarms();
}

const AlarmScheduler& CMainFrame::Scheduler() const
{
    return m_pAlarmLoop->Scheduler();
}

void CMainFrame::OnAlarms()
{
    if (!ActiveClockFrame())
        return;
    CAlarmsDlg dlg(m_clocks, m_folder, *m_pSettings, this);
    // However it ended, alarms.dat is flushed and closed: what was saved is planned at once.
    dlg.exec();
    ScheduleAlarms();
}

void CMainFrame::OnWorkingHours()
{
    if (!m_pSettings)
        return;
    const CClockFrame* pFrame = ActiveClockFrame();
    const int nClock = pFrame ? pFrame->Clock() : -1;
    const std::string strCity = nClock >= 0 && nClock < m_clocks.Count() ? m_clocks.At(nClock).strCity : std::string();
    CWorkingHoursDlg dlg(*m_pSettings, strCity, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    for (CClockFrame* pClock : ClockFrames())
        pClock->View()->UpdateView();
}

void CMainFrame::closeEvent(QCloseEvent* pEvent)
{
    if (m_bExiting) {
        pEvent->accept();
        return;
    }
    const QAction* pCloseToPanel = Action(QvCmd::CloseToPanel);
    if (!m_bExitCommand && pCloseToPanel->isEnabled() && pCloseToPanel->isChecked()) {
        pEvent->ignore();
        emit closedToPanel();
        return;
    }
    if (ShowMessageBox(this, QString::fromUtf8(kExitQuestion), kCaptionConfirmation, MsgIcon::Question,
                       MsgButtons::YesNo) != MsgResult::Yes) {
        pEvent->ignore();
        return;
    }
    PrepareExit();
    pEvent->accept();
}

void CMainFrame::SetPanelAvailable(bool bAvailable)
{
    m_bPanelAvailable = bAvailable;
    UpdateCommandUI();
}

void CMainFrame::PrepareExit()
{
    m_ticks.Stop();
    m_bExiting = true;
    for (CClockFrame* pFrame : ClockFrames())
        pFrame->AllowClose();
}

void CMainFrame::ExitWithoutQuestion()
{
    PrepareExit();
    close();
}

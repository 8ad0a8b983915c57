#include "app/mainframe.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "alarmdialogs/alarmsdlg.h"
#include "app/alarmloop.h"
#include "app/arrange.h"
#include "app/chooseclocksdlg.h"
#include "app/clockdoc.h"
#include "app/noticebar.h"
#include "platform/accessibility.h"
#include "platform/displayserver.h"
#include "platform/messagebox.h"
#include "resources/appresources.h"
#include "resources/messages.h"
#include "resources/platformtexts.h"
#include "startup/workfolder.h"
#include "timemodel/clocklist.h"
#include "timemodel/localtime.h"


namespace {

constexpr QPoint kRegularPos(26, 16);
constexpr QSize kRegularSize(600, 440);
constexpr QPoint kSmallPos(30, 100);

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

CMainFrame::CMainFrame(ClockList& clocks, const WorkFolder& folder, QWidget* pParent)
    : QMainWindow(pParent), m_clocks(clocks), m_folder(folder)
{
    m_viewContext.pClocks = &m_clocks;
    m_viewContext.pWindows = this;
    m_viewContext.pMode = &m_mode;
    m_viewContext.pTicks = &m_ticks;
    // Whoever changes a clock, its windows follow from here.
    m_nClockListener = m_clocks.AddListener([this](ClockChange change, int nClock) {
        switch (change) {
        case ClockChange::BaseChanged:
        case ClockChange::OffsetsChanged: ClockOffsetsChanged(); break;
        case ClockChange::Renamed:
        case ClockChange::LookChanged: ClockLookChanged(nClock); break;
        case ClockChange::Opened:
        case ClockChange::Closed:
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
    m_pNoticeBar = new CNoticeBar(pClient);
    connect(m_pNoticeBar, &CNoticeBar::focusLeft, this, &CMainFrame::FocusActiveClock);
    m_pAlarmLoop = std::make_unique<CAlarmLoop>(m_clocks, m_folder, m_ticks, *m_pNoticeBar, *this);
    connect(m_pAlarmLoop.get(), &CAlarmLoop::offsetsRecomputed, this, &CMainFrame::offsetsRecomputed);
    connect(m_pAlarmLoop.get(), &CAlarmLoop::resuming, this, &CMainFrame::OnResuming);
    pClientLayout->addWidget(m_pNoticeBar);
    pClientLayout->addWidget(m_pMdiArea, 1);
    setCentralWidget(pClient);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);
    CreateActions();
    CreateMenus();
    connect(&m_ticks, &CTickSource::ticked, this, &CMainFrame::OnTimer);
    connect(&DisplayServer(), &IDisplayServer::lockKeysChanged, this, &CMainFrame::UpdateKeyIndicators);
    connect(&m_exposure, &CWindowExposure::seenChanged, this, &CMainFrame::OnSeenChanged);
}

CMainFrame::~CMainFrame()
{
    m_clocks.RemoveListener(m_nClockListener);
    m_ticks.Stop();
    if (qApp)
        qApp->removeEventFilter(this);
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


    for (int nId : {int(QvCmd::TimeDifference), int(QvCmd::CityFacts), int(QvCmd::ChooseBaseClock),
                    int(QvCmd::RenameClock), int(QvCmd::ClockColor), int(QvCmd::ClockFont), int(QvCmd::CloseClock)})
        connect(m_actions.value(nId), &QAction::triggered, this, [this, nId] { OnClockCommand(nId); });
    connect(Action(QvCmd::Exit), &QAction::triggered, this, &QWidget::close);
    connect(Action(QvCmd::Alarms), &QAction::triggered, this, &CMainFrame::OnAlarms);
    connect(Action(QvCmd::RegularDisplay), &QAction::triggered, this, &CMainFrame::OnRegularDisplay);
    connect(Action(QvCmd::SmallDisplay), &QAction::triggered, this, &CMainFrame::OnSmallDisplay);
    connect(Action(QvCmd::ChooseClocks), &QAction::triggered, this, &CMainFrame::OnChooseClocks);
    connect(Action(QvCmd::AlwaysOnTop), &QAction::triggered, this, &CMainFrame::OnAlwaysOnTop);
    connect(Action(QvCmd::Tile), &QAction::triggered, this, &CMainFrame::TileSideBySide);
    connect(Action(QvCmd::Cascade), &QAction::triggered, this, &CMainFrame::CascadeWindows);
    connect(Action(QvCmd::ArrangeIcons), &QAction::triggered, this, &CMainFrame::ArrangeIcons);
    connect(Action(QvCmd::Toolbar), &QAction::triggered, this, &CMainFrame::OnToggleToolbar);
    connect(Action(QvCmd::StatusBar), &QAction::triggered, this, &CMainFrame::OnToggleStatusBar);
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
        if (bar.items.front().nId == QvCmd::RegularDisplay)
            m_pWindowMenu = pMenu;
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
    const char* names[3] = {kIndicatorCaps, kIndicatorNum, kIndicatorScroll};
    for (std::size_t i = 0; i < 3; ++i) {
        auto* pLabel = new QLabel(QString::fromUtf8(names[i]), pStatus);
        pLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pLabel->setAlignment(Qt::AlignCenter);
        pLabel->setMinimumWidth(pLabel->fontMetrics().horizontalAdvance(QString::fromUtf8(kIndicatorScroll)) + 10);
        pLabel->setEnabled(false);
        pStatus->addPermanentWidget(pLabel);
        m_pIndicators[i] = pLabel;
    }
    // The message pane says how to get help whenever no prompt is shown.
    connect(pStatus, &QStatusBar::messageChanged, this, [pStatus](const QString& text) {
        if (text.isEmpty())
            pStatus->showMessage(QString::fromUtf8(kIdlePrompt));
    });
    pStatus->showMessage(QString::fromUtf8(kIdlePrompt));
    return true;
}

bool CMainFrame::Create()
{
    if (!CreateToolBar() || !CreateStatusBar())
        return false;
    qApp->installEventFilter(this);
    UpdateCommandUI();
    PlaceFrame(kRegularPos, kRegularSize);
    show();
    raise();
    activateWindow();
    PlaceFrame(kRegularPos, kRegularSize);
    UpdateKeyIndicators();
    m_ticks.Start();
    return true;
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

void CMainFrame::PlaceStrip(QPoint pos, QSize client)
{
    resize(client);
    if (DisplayServer().Can(DisplayCapability::PlaceWindow))
        DisplayServer().PlaceWindow(this, pos);
}

void CMainFrame::SetStaysOnTop(bool bOnTop)
{
    IDisplayServer& server = DisplayServer();
    if (bOnTop && !server.Can(DisplayCapability::KeepAbove))
        return;
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != bOnTop)
        server.SetKeepAbove(this, bOnTop);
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

    // A new child window takes the place the window system gives it: three quarters of the
    // client area, each one a caption's height below and right of the one before.
    const QRect area = m_pMdiArea->viewport()->rect();
    const int nStep = pFrame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, pFrame);
    const int nMaxSteps = std::max(1, std::min(area.width(), area.height()) / 4 / std::max(1, nStep));
    const int k = m_nNewWindows++ % nMaxSteps;
    if (bPlace)
        pFrame->setGeometry(k * nStep, k * nStep, std::max(area.width() * 3 / 4, 100),
                            std::max(area.height() * 3 / 4, 80));
    pView->OnInitialUpdate();
    pFrame->SetBaseMark(nClock == m_clocks.FindBaseClock());
    return pFrame;
}

void CMainFrame::OpenClockWindow(int nClock)
{
    CClockFrame* pFrame = CreateClockWindow(nClock);
    if (!pFrame)
        return;
    pFrame->show();
    m_pMdiArea->setActiveSubWindow(pFrame);
    // In the small display a new clock joins the strip, while it has room, instead of floating
    // over it.
    if (m_mode == DisplayMode::Small) {
        int nShown = 0;
        for (int i = 0; i < m_clocks.Count(); ++i)
            if (i != nClock && m_clocks.At(i).bOpen && m_clocks.At(i).bSmallShown)
                ++nShown;
        if (nShown >= 6)
            m_clocks.SetSmallShown(nClock, false);
        LayoutSmallDisplay();
    }
    UpdateCommandUI();
}

void CMainFrame::OpenClockWindows(const std::vector<int>& clocks)
{
    if (m_mode != DisplayMode::Regular) {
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
    CClockFrame* pFrame = FrameOfClock(nClock);
    if (!pFrame)
        return;
    // Destroyed while the program runs on: the clock is closed.
    if (m_clocks.Count() > 0 && nClock >= 0 && nClock < m_clocks.Count())
        m_clocks.CloseClock(nClock);
    pFrame->AllowClose();
    pFrame->close();
    delete pFrame;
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

void CMainFrame::OnClockCommand(int nId)
{
    if (CQvView* pView = ActiveView())
        pView->OnCommand(nId);
    UpdateCommandUI();
}

void CMainFrame::ActivateNeighbourClock(int nStep)
{
    if (m_mode != DisplayMode::Regular)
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
    const bool bRegular = m_mode == DisplayMode::Regular;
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
    // instead of taking a check mark that nothing would honour.
    const QString strNoKeepAbove = MissingText(DisplayServer(), DisplayCapability::KeepAbove);
    enable(QvCmd::AlwaysOnTop, !bRegular && strNoKeepAbove.isEmpty());
    if (QAction* pAction = Action(QvCmd::AlwaysOnTop))
        pAction->setStatusTip(strNoKeepAbove.isEmpty() ? CommandPrompt(QvCmd::AlwaysOnTop) : strNoKeepAbove);
    for (int nId :
         {int(QvCmd::Tile), int(QvCmd::Cascade), int(QvCmd::ArrangeIcons), int(QvCmd::Toolbar), int(QvCmd::StatusBar)})
        enable(nId, bRegular);
    for (int nId :
         {int(QvCmd::TimeDifference), int(QvCmd::CityFacts), int(QvCmd::ChooseBaseClock), int(QvCmd::RenameClock),
          int(QvCmd::ClockColor), int(QvCmd::ClockFont), int(QvCmd::CloseClock), int(QvCmd::Alarms)})
        enable(nId, bClockWindow);
    for (int nId :
         {int(QvCmd::SelectCity), int(QvCmd::CityListMaintenance), int(QvCmd::UpdateDstRules), int(QvCmd::Conversions),
          int(QvCmd::About), int(QvCmd::Exit), int(QvCmd::HelpIndex), int(QvCmd::HelpUsing)})
        enable(nId, true);
    UpdateFrameTitle();
}

// -- Arrangements and display modes ---------------------------------------------------------------

void CMainFrame::TileSideBySide()
{
    if (layout())
        layout()->activate();
    for (const auto& [pWindow, rect] : TilePlan(m_pMdiArea->viewport()->size())) {
        if (pWindow->isMaximized())
            pWindow->showNormal();
        pWindow->setGeometry(rect);
    }
}

QList<QPair<QMdiSubWindow*, QRect>> CMainFrame::TilePlan(QSize viewport) const
{
    // The windows in the order of the window system: the active one first, then down the stack.
    QList<QMdiSubWindow*> stack = m_pMdiArea->subWindowList(QMdiArea::StackingOrder);
    std::reverse(stack.begin(), stack.end());
    QList<QMdiSubWindow*> windows;
    bool bIcons = false;
    int nIconHeight = 0;
    for (QMdiSubWindow* pWindow : stack) {
        if (pWindow->isHidden())
            continue;
        if (pWindow->isMinimized()) {
            bIcons = true;
            nIconHeight = std::max(nIconHeight, pWindow->height());
            continue;
        }
        windows.append(pWindow);
    }
    QList<QPair<QMdiSubWindow*, QRect>> plan;
    if (windows.isEmpty())
        return plan;
    QSize area = viewport;
    if (bIcons)
        area.rheight() -= nIconHeight;
    const QList<QRect> rects = TileRects(area, static_cast<int>(windows.size()));
    for (qsizetype i = 0; i < windows.size(); ++i)
        plan.append({windows[i], rects[i]});
    return plan;
}

void CMainFrame::RetileForNewArea(QSize oldViewport)
{
    // The clock windows' area changed its size (the notice bar came or went, the window was
    // sized): windows that were tiled are tiled again, so no row is pushed out of sight; any
    // other arrangement stays.
    if (m_mode != DisplayMode::Regular || !oldViewport.isValid() || oldViewport.isEmpty())
        return;
    // Tiled means every window stands in one place of the old tiling, whichever window it is:
    // activating a clock changes the stacking order, not the tiling. Each keeps its place.
    const QList<QPair<QMdiSubWindow*, QRect>> before = TilePlan(oldViewport);
    if (before.isEmpty())
        return;
    const QList<QPair<QMdiSubWindow*, QRect>> after = TilePlan(m_pMdiArea->viewport()->size());
    QList<QPair<QMdiSubWindow*, QRect>> moves;
    for (const auto& entry : before) {
        QMdiSubWindow* pWindow = entry.first;
        const auto place = std::find_if(before.begin(), before.end(), [pWindow](const auto& planned) {
            return planned.second == pWindow->geometry();
        });
        if (pWindow->isMaximized() || place == before.end())
            return;
        moves.append({pWindow, after[std::distance(before.begin(), place)].second});
    }
    for (const auto& [pWindow, rect] : moves)
        pWindow->setGeometry(rect);
}

void CMainFrame::CascadeWindows()
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* pWindow : m_pMdiArea->subWindowList(QMdiArea::StackingOrder))
        if (!pWindow->isHidden() && !pWindow->isMinimized())
            windows.append(pWindow);
    if (windows.isEmpty())
        return;
    if (layout())
        layout()->activate();
    QSize minimum = kMinClockClientSize;
    if (auto* pFrame = qobject_cast<CClockFrame*>(windows.front())) {
        if (pFrame->isMaximized())
            pFrame->showNormal();
        minimum += pFrame->size() - pFrame->View()->size();
    }
    const int nStep = windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front());
    const QList<QRect> rects =
        CascadeRects(m_pMdiArea->viewport()->size(), nStep, minimum, static_cast<int>(windows.size()));
    for (qsizetype i = 0; i < windows.size(); ++i) {
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(rects[i]);
    }
}

void CMainFrame::ArrangeIcons()
{
    const QRect area = m_pMdiArea->viewport()->rect();
    int x = 0;
    int y = area.bottom() + 1;
    int nRowHeight = 0;
    for (QMdiSubWindow* pWindow : m_pMdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!pWindow->isMinimized() || pWindow->isHidden())
            continue;
        const QSize size = pWindow->size();
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            y -= nRowHeight;
            nRowHeight = 0;
        }
        if (nRowHeight == 0)
            y -= size.height();
        pWindow->move(x, y);
        x += size.width();
        nRowHeight = std::max(nRowHeight, size.height());
    }
}

void CMainFrame::OnRegularDisplay()
{
    if (m_mode == DisplayMode::Regular)
        return;
    m_mode = DisplayMode::Regular;
    statusBar()->show();
    m_pNoticeBar->SetShownInMode(true);
    m_pToolBar->show();
    SetStaysOnTop(false);
    PlaceFrame(kRegularPos, kRegularSize);
    show();
    if (layout())
        layout()->activate();
    UpdateCommandUI();
    TileSideBySide();
    for (CClockFrame* pFrame : ClockFrames())
        pFrame->View()->UpdateView();
}

void CMainFrame::OnSmallDisplay()
{
    LayoutSmallDisplay();
}

void CMainFrame::LayoutSmallDisplay()
{
    m_mode = DisplayMode::Small;
    // The clock windows with the active one first, then down the stack, and whether each one's
    // clock is chosen for the strip.
    QList<CClockFrame*> windows;
    QList<bool> chosenFlags;
    auto collect = [&] {
        QList<QMdiSubWindow*> stack = m_pMdiArea->subWindowList(QMdiArea::StackingOrder);
        std::reverse(stack.begin(), stack.end());
        if (QMdiSubWindow* pActive = m_pMdiArea->currentSubWindow()) {
            stack.removeAll(pActive);
            stack.prepend(pActive);
        }
        windows.clear();
        chosenFlags.clear();
        for (QMdiSubWindow* pWindow : stack) {
            if (auto* pFrame = qobject_cast<CClockFrame*>(pWindow)) {
                const int nClock = pFrame->Clock();
                windows.append(pFrame);
                chosenFlags.append(nClock >= 0 && nClock < m_clocks.Count() && m_clocks.At(nClock).bSmallShown);
            }
        }
    };
    collect();
    statusBar()->hide();
    m_pToolBar->hide();
    m_pNoticeBar->SetShownInMode(false);
    SetStaysOnTop(m_bAlwaysOnTop == 1);
    PlaceStrip(kSmallPos, SmallStripLayout(chosenFlags, StripMetrics(chosenFlags)).client);
    show();
    if (layout())
        layout()->activate();

    // Showing the main window again may have made another clock window the current one.
    collect();
    const SmallStrip strip = SmallStripLayout(chosenFlags, StripMetrics(chosenFlags));
    QList<CClockFrame*> chosen;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        CClockFrame* pFrame = windows[i];
        if (pFrame->isMinimized() || pFrame->isMaximized())
            pFrame->showNormal();
        // Only the client area shows in the strip: the caption lies above its top edge and the
        // bottom border below the band, so the clock has the band's full height.
        const QRect view = pFrame->View()->geometry();
        const int nCaption = view.top();
        const int nBottomBorder = std::max(0, pFrame->height() - view.bottom() - 1);
        pFrame->setGeometry(strip.clients[i].adjusted(0, -nCaption, 0, nBottomBorder));
        pFrame->show();
        if (chosenFlags[i]) {
            chosen.append(pFrame);
            pFrame->raise();
        } else {
            pFrame->lower();
        }
    }
    std::for_each(chosen.crbegin(), chosen.crend(), [](CClockFrame* pFrame) { pFrame->raise(); });
    if (!chosen.isEmpty())
        m_pMdiArea->setActiveSubWindow(chosen.front());
    UpdateCommandUI();
    for (CClockFrame* pFrame : ClockFrames())
        pFrame->View()->UpdateView();
}

SmallStripMetrics CMainFrame::StripMetrics(const QList<bool>& chosen) const
{
    SmallStripMetrics metrics;
    // The menu bar as its font lays it out at the strip's width, in as many rows as it needs.
    const int nWidth = SmallStripWidth(chosen);
    metrics.nMenuHeight = menuBar()->heightForWidth(nWidth);
    if (metrics.nMenuHeight <= 0)
        metrics.nMenuHeight = menuBar()->sizeHint().height();
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    metrics.frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
    return metrics;
}

void CMainFrame::OnChooseClocks()
{
    if (m_mode != DisplayMode::Small)
        return;
    int nOpen = 0;
    for (int i = 0; i < m_clocks.Count(); ++i)
        if (m_clocks.At(i).bOpen)
            ++nOpen;
    if (nOpen <= 6)
        return;
    for (int i = 0; i < m_clocks.Count(); ++i)
        m_clocks.SetSmallShown(i, false);
    CChooseClocksDlg dlg(m_clocks, this);
    if (dlg.exec() != QDialog::Accepted) {
        for (int i = 0; i < m_clocks.Count(); ++i)
            m_clocks.SetSmallShown(i, true);
        return;
    }
    if (dlg.m_nSelected > 0)
        LayoutSmallDisplay();
}

void CMainFrame::OnAlwaysOnTop()
{
    if (m_mode != DisplayMode::Small)
        return;
    QAction* pAction = Action(QvCmd::AlwaysOnTop);
    m_bAlwaysOnTop = m_bAlwaysOnTop == 1 ? 0 : 1;  // the check mark shows this flag
    // The item shows a check mark while it is on, and nothing (not an empty box) while it is off.
    pAction->setCheckable(m_bAlwaysOnTop == 1);
    pAction->setChecked(m_bAlwaysOnTop == 1);
    LayoutSmallDisplay();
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
    UpdateKeyIndicators();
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
    CAlarmsDlg dlg(m_clocks, m_folder, this);
    // However it ended, alarms.dat is flushed and closed: what was saved is planned at once.
    dlg.exec();
    ScheduleAlarms();
}

void CMainFrame::UpdateKeyIndicators()
{
    IDisplayServer& server = DisplayServer();
    server.RefreshLockKeys();
    const std::optional<LockKeyState> state = server.LockKeys();
    const bool on[3] = {state && state->bCaps, state && state->bNum, state && state->bScroll};
    const QString strUnknown = state ? QString() : MissingText(server, DisplayCapability::LockKeys);
    for (std::size_t i = 0; i < 3; ++i) {
        QLabel* pPane = m_pIndicators[i];
        if (!pPane)
            continue;
        pPane->setEnabled(on[i]);
        pPane->setToolTip(strUnknown);
        pPane->setAccessibleDescription(strUnknown);
    }
}

bool CMainFrame::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::Resize && pWatched == m_pMdiArea->viewport())
        RetileForNewArea(static_cast<QResizeEvent*>(pEvent)->oldSize());
    if (pEvent->type() == QEvent::KeyRelease) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        if (nKey == Qt::Key_CapsLock || nKey == Qt::Key_NumLock || nKey == Qt::Key_ScrollLock)
            QTimer::singleShot(50, this, &CMainFrame::UpdateKeyIndicators);
    }
    return QMainWindow::eventFilter(pWatched, pEvent);
}

void CMainFrame::closeEvent(QCloseEvent* pEvent)
{
    if (m_bExiting) {
        pEvent->accept();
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

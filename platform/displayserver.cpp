#include "platform/displayserver.h"

#include <utility>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/services.h"
#include "platform/x11windowmanager.h"

namespace {

// How long the window system has to bring a window to the front before the answer is no.
constexpr int kRaiseWaitMs = 1500;
constexpr int kRaisePollMs = 50;

// What Qt itself does on its platform: its window flags, its placing and its activation, with the
// lock keys read through the X server's keyboard extension where there is one.
class CQtDisplayServer : public IDisplayServer {
public:
    explicit CQtDisplayServer(QString strName) : m_strName(std::move(strName))
    {
        connect(&m_keys, &CLockKeyWatcher::stateChanged, this, &IDisplayServer::lockKeysChanged);
    }

    QString Name() const override { return m_strName; }
    DisplayLack Missing(DisplayCapability capability) const override
    {
        if (capability == DisplayCapability::LockKeys && !m_keys.State())
            return DisplayLack::LockKeysOther;
        return DisplayLack::None;
    }
    std::optional<LockKeyState> LockKeys() const override { return m_keys.State(); }
    void RefreshLockKeys() override
    {
        if (!m_keys.IsFollowing())
            m_keys.Refresh();
    }
    void SetKeepAbove(QWidget* pWindow, bool bAbove) override
    {
        if (pWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == bAbove)
            return;
        // Changing a flag of a shown top-level window hides it.
        const bool bShown = pWindow->isVisible();
        pWindow->setWindowFlag(Qt::WindowStaysOnTopHint, bAbove);
        if (bShown)
            pWindow->show();
    }
    void PlaceWindow(QWidget* pWindow, QPoint pos) override { pWindow->move(pos); }
    void RaiseWindow(QWidget* pWindow, const QString& strToken, std::function<void(RaiseOutcome)> onDone) override
    {
        Q_UNUSED(strToken);
        Activate(pWindow);
        WaitForActive(pWindow, RaiseRefusal::Refused, std::move(onDone));
    }

    // Whether another window covers the active window, as far as the window system tells.
    enum class Cover { None, Covered, Unknown };
    // Qt's other platforms draw the program's windows alone.
    virtual Cover CoverOf(QWidget* pWindow) const
    {
        Q_UNUSED(pWindow);
        return Cover::None;
    }

protected:
    static void Activate(QWidget* pWindow)
    {
        if (pWindow->isMinimized())
            pWindow->showNormal();
        pWindow->show();
        pWindow->raise();
        pWindow->activateWindow();
    }

    // The window came forward when the window system made it the active window and, asked
    // after that, says that no other window covers it. A window manager may restack a moment
    // after it activates: a covered window is asked again until the time is up.
    void WaitForActive(QWidget* pWindow, RaiseRefusal whyNot, std::function<void(RaiseOutcome)> onDone)
    {
        auto* pTimer = new QTimer(pWindow);
        pTimer->setInterval(kRaisePollMs);
        auto nLeft = std::make_shared<int>(kRaiseWaitMs / kRaisePollMs);
        QPointer<QWidget> guard(pWindow);
        auto check = [this, guard, pTimer, nLeft, whyNot, onDone = std::move(onDone)] {
            const bool bActive = guard && guard->isActiveWindow();
            const Cover cover = bActive ? CoverOf(guard) : Cover::Unknown;
            const bool bLast = --*nLeft <= 0;
            if (!(bActive && cover != Cover::Covered) && !bLast)
                return;
            pTimer->stop();
            pTimer->deleteLater();
            if (!bActive)
                onDone(RaiseOutcome{false, whyNot});
            else if (cover == Cover::None)
                onDone(RaiseOutcome{true, RaiseRefusal::None});
            else
                onDone(
                    RaiseOutcome{false, cover == Cover::Covered ? RaiseRefusal::Covered : RaiseRefusal::CoverUnknown});
        };
        QObject::connect(pTimer, &QTimer::timeout, pTimer, check);
        pTimer->start();
    }

    CLockKeyWatcher m_keys;

private:
    QString m_strName;
};

// X11: the keyboard extension's lights, and above-all only where the window manager honours it.
class CX11DisplayServer : public CQtDisplayServer {
public:
    CX11DisplayServer() : CQtDisplayServer(QStringLiteral("X11")) {}

    DisplayLack Missing(DisplayCapability capability) const override
    {
        switch (capability) {
        case DisplayCapability::LockKeys: return m_keys.State() ? DisplayLack::None : DisplayLack::LockKeysX11;
        case DisplayCapability::KeepAbove:
            return X11WindowManagerSupports("_NET_WM_STATE_ABOVE").value_or(false) ? DisplayLack::None
                                                                                   : DisplayLack::KeepAboveX11;
        case DisplayCapability::PlaceWindow: return DisplayLack::None;
        }
        return DisplayLack::None;
    }

    // XWayland shows an X program the X windows alone, none of the Wayland programs' that may
    // cover it.
    Cover CoverOf(QWidget* pWindow) const override
    {
        if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
            return Cover::Unknown;
        std::vector<unsigned long> own;
        for (QWidget* pTop : QApplication::topLevelWidgets())
            if (pTop != pWindow && pTop->testAttribute(Qt::WA_WState_Created) && pTop->isVisible())
                own.push_back(static_cast<unsigned long>(pTop->winId()));
        const std::optional<bool> uncovered = X11WindowUncovered(static_cast<unsigned long>(pWindow->winId()), own);
        if (!uncovered)
            return Cover::Unknown;
        return *uncovered ? Cover::None : Cover::Covered;
    }
};

// Wayland: a compositor keeps its windows' places and their order to itself, and tells a program
// nothing of the keyboard's lights; a window comes forward only with an activation token.
class CWaylandDisplayServer : public CQtDisplayServer {
public:
    CWaylandDisplayServer() : CQtDisplayServer(QStringLiteral("Wayland")) {}

    DisplayLack Missing(DisplayCapability capability) const override
    {
        switch (capability) {
        case DisplayCapability::LockKeys: return DisplayLack::LockKeysWayland;
        case DisplayCapability::KeepAbove: return DisplayLack::KeepAboveWayland;
        case DisplayCapability::PlaceWindow: return DisplayLack::PlaceWindowWayland;
        }
        return DisplayLack::None;
    }
    std::optional<LockKeyState> LockKeys() const override { return std::nullopt; }
    void RefreshLockKeys() override {}
    void SetKeepAbove(QWidget*, bool) override {}
    void PlaceWindow(QWidget*, QPoint) override {}
    // A compositor tells a program nothing of the other windows.
    Cover CoverOf(QWidget*) const override { return Cover::Unknown; }
    void RaiseWindow(QWidget* pWindow, const QString& strToken, std::function<void(RaiseOutcome)> onDone) override
    {
        // Qt's Wayland plugin hands the compositor the token it finds here at the next activation.
        if (!strToken.isEmpty())
            qputenv("XDG_ACTIVATION_TOKEN", strToken.toUtf8());
        Activate(pWindow);
        qunsetenv("XDG_ACTIVATION_TOKEN");
        WaitForActive(pWindow, strToken.isEmpty() ? RaiseRefusal::NoTokenWayland : RaiseRefusal::Refused,
                      std::move(onDone));
    }
};

std::unique_ptr<IDisplayServer>& Current()
{
    static std::unique_ptr<IDisplayServer> pServer;
    return pServer;
}

}  // namespace

std::unique_ptr<IDisplayServer> MakeDisplayServer(const QString& strPlatformName)
{
    if (strPlatformName == QStringLiteral("xcb"))
        return std::make_unique<CX11DisplayServer>();
    if (strPlatformName.startsWith(QStringLiteral("wayland")))
        return std::make_unique<CWaylandDisplayServer>();
    return std::make_unique<CQtDisplayServer>(strPlatformName);
}

IDisplayServer& DisplayServer()
{
    if (const std::shared_ptr<IDisplayServer> pInstalled = Services().pDisplayServer)
        return *pInstalled;
    std::unique_ptr<IDisplayServer>& pServer = Current();
    if (!pServer)
        pServer = MakeDisplayServer(QGuiApplication::platformName());
    return *pServer;
}

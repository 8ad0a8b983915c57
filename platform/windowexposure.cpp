/*
 * Lets events that can change whether a window is seen trigger a fresh look at the top-level
 * windows, and emits seenChanged() only when the answer differs from the one held in m_bSeen.
 */
#include "platform/windowexposure.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

CWindowExposure::CWindowExposure(QObject* pParent) : QObject(pParent)
{
    if (QCoreApplication* pApp = QCoreApplication::instance())
        pApp->installEventFilter(this);
}

CWindowExposure::~CWindowExposure()
{
    // The application may be gone before this object; then there is no filter to remove.
    if (QCoreApplication* pApp = QCoreApplication::instance())
        pApp->removeEventFilter(this);
}

bool CWindowExposure::IsWindowSeen(const QWindow& window)
{
    return window.isVisible() && window.isExposed() && !window.windowStates().testFlag(Qt::WindowMinimized);
}

bool CWindowExposure::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    switch (pEvent->type()) {
    case QEvent::Expose:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        // The window system's events reach the window; a widget's own state change reaches the
        // widget first.
        if (pWatched->isWindowType() || (pWatched->isWidgetType() && static_cast<QWidget*>(pWatched)->isWindow()))
            Recheck();
        break;
    default: break;
    }
    // False passes the event on, so its receiver still gets it.
    return false;
}

void CWindowExposure::Recheck()
{
    bool bSeen = false;
    for (const QWindow* pWindow : QGuiApplication::topLevelWindows())
        if (IsWindowSeen(*pWindow)) {
            bSeen = true;
            break;
        }
    if (bSeen == m_bSeen)
        return;
    // Stored before the signal, so a receiver that calls IsSeen() gets the new answer.
    m_bSeen = bSeen;
    emit seenChanged(bSeen);
}

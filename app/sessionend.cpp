/*
 * Turns end signals and the session manager's commit request into calls of one save function. A
 * signal's byte travels through a pipe to a socket notifier, which calls OnSignalByte and then
 * OnTerminate on the message loop; a commit request only saves. The pipe and the previous signal
 * actions are global, so one object at a time should exist.
 */
#include "app/sessionend.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>
#include <utility>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

namespace {

int g_signalPipe[2] = {-1, -1};
// Hang-up (the terminal closed), interrupt (Ctrl+C) and termination (log-out, kill) end a run the
// same way.
constexpr int kEndSignals[] = {SIGHUP, SIGINT, SIGTERM};
struct sigaction g_oldActions[std::size(kEndSignals)]{};

extern "C" void OnTermSignal(int)
{
    // The handler can interrupt code that is about to read errno, so the value is put back after
    // write.
    const int savedErrno = errno;
    const char byte = 'T';
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

CSessionEnd::CSessionEnd(std::function<void()> save, QObject* pParent) : QObject(pParent), m_save(std::move(save))
{
    // The pipe is opened once and reused by a later object. Non-blocking matters at both ends: a
    // full pipe can't stall the handler, and the draining read stops when empty. If opening fails,
    // no handler is installed and the signals keep their earlier effect.
    if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_signalPipe[0] = g_signalPipe[1] = -1;
    if (g_signalPipe[0] >= 0) {
        m_pNotifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
        connect(m_pNotifier, &QSocketNotifier::activated, this, &CSessionEnd::OnSignalByte);
        struct sigaction action {};
        action.sa_handler = OnTermSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
            ::sigaction(kEndSignals[i], &action, &g_oldActions[i]);
    }
#ifndef QT_NO_SESSIONMANAGER
    if (auto* pGuiApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Called directly, so the save is finished before the signal returns to the session
        // manager.
        connect(pGuiApp, &QGuiApplication::commitDataRequest, this, &CSessionEnd::OnCommitDataRequest,
                Qt::DirectConnection);
    }
#endif
}

CSessionEnd::~CSessionEnd()
{
    if (m_pNotifier) {
        for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
            ::sigaction(kEndSignals[i], &g_oldActions[i], nullptr);
        m_pNotifier->setEnabled(false);
    }
}

void CSessionEnd::OnSignalByte()
{
    char bytes[16];
    bool bTerm = false;
    // Drains the pipe, so three signals waiting together cause one OnTerminate.
    while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0)
        bTerm = true;
    if (bTerm)
        OnTerminate();
}

void CSessionEnd::OnCommitDataRequest()
{
    if (m_save)
        m_save();
}

void CSessionEnd::OnTerminate()
{
    if (m_save)
        m_save();
    QCoreApplication::exit(0);
    // A loop started later (the main loop, when the signal came during start-up) ends too.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
}

#include "app/sessionend.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <semaphore.h>
#include <thread>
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

// The watchdog's side: the signals that came and those the main thread took up, counted apart so
// that the handler only adds (lock-free atomics and sem_post are safe in a signal handler), and
// whether the save of a signal taken up is done.
std::atomic<unsigned> g_nSignalsCome{0};
std::atomic<unsigned> g_nSignalsTaken{0};
std::atomic<bool> g_bSavedForSignal{false};
std::atomic<int> g_nLastSignal{0};
std::atomic<long long> g_nGraceMs{CSessionEnd::kDefaultGrace.count()};
std::atomic<long long> g_nEndWithinMs{CSessionEnd::kDefaultEndWithin.count()};
sem_t g_watchdogWake;
static_assert(std::atomic<unsigned>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

extern "C" void OnTermSignal(int nSignal)
{
    const int savedErrno = errno;
    g_nLastSignal.store(nSignal);
    g_nSignalsCome.fetch_add(1);
    const char byte = 'T';
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    ::sem_post(&g_watchdogWake);
    errno = savedErrno;
}

timespec Now()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

timespec After(timespec from, long long nMs)
{
    from.tv_sec += static_cast<time_t>(nMs / 1000);
    from.tv_nsec += static_cast<long>(nMs % 1000) * 1000000L;
    if (from.tv_nsec >= 1000000000L) {
        from.tv_sec += 1;
        from.tv_nsec -= 1000000000L;
    }
    return from;
}

// Sleeps until the deadline or a wake-up; false once the deadline has passed.
bool WaitUntil(const timespec& deadline)
{
    return ::sem_clockwait(&g_watchdogWake, CLOCK_MONOTONIC, &deadline) == 0 || errno != ETIMEDOUT;
}

// Waits for a signal. One the main thread has not taken up within the grace ends the process at
// once, unsaved: a main thread that does not answer can't be trusted to save, and the files on
// disk stay as the last whole save left them (the clocks are saved as they change). One taken up
// is saved however long the save takes; the ordinary end then goes on, and whatever keeps it
// from ending (a thread at work, a box) is cut short once the signal came a second ago: all
// that the user would lose is on disk by then.
[[noreturn]] void WatchSignals()
{
    for (;;) {
        if (g_nSignalsCome.load() == 0) {
            ::sem_wait(&g_watchdogWake);
            continue;
        }
        const timespec came = Now();
        const timespec takeUpBy = After(came, g_nGraceMs.load());
        while (g_nSignalsTaken.load() == 0) {
            if (!WaitUntil(takeUpBy) && g_nSignalsTaken.load() == 0)
                ::_exit(128 + g_nLastSignal.load());
        }
        while (!g_bSavedForSignal.load())
            ::sem_wait(&g_watchdogWake);
        const timespec endBy = After(came, g_nEndWithinMs.load());
        while (WaitUntil(endBy)) {
        }
        ::_exit(0);
    }
}

void StartWatchdog()
{
    static std::once_flag started;
    std::call_once(started, [] {
        ::sem_init(&g_watchdogWake, 0, 0);
        std::thread(WatchSignals).detach();
    });
}

}  // namespace

CSessionEnd::CSessionEnd(std::function<void()> save, QObject* pParent, std::chrono::milliseconds grace,
                         std::chrono::milliseconds endWithin)
    : QObject(pParent), m_save(std::move(save))
{
    if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_signalPipe[0] = g_signalPipe[1] = -1;
    if (g_signalPipe[0] >= 0) {
        g_nGraceMs.store(grace.count());
        g_nEndWithinMs.store(endWithin.count());
        StartWatchdog();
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
    unsigned nTaken = 0;
    for (ssize_t n = ::read(g_signalPipe[0], bytes, sizeof bytes); n > 0;
         n = ::read(g_signalPipe[0], bytes, sizeof bytes))
        nTaken += static_cast<unsigned>(n);
    if (nTaken == 0)
        return;
    // Taken up: the save runs, however long it takes; then the end has until the watchdog's limit.
    g_nSignalsTaken.fetch_add(nTaken);
    ::sem_post(&g_watchdogWake);
    OnTerminate();
    g_bSavedForSignal.store(true);
    ::sem_post(&g_watchdogWake);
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

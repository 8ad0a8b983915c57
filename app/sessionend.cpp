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
// that the handler only adds (lock-free atomics and sem_post are safe in a signal handler).
std::atomic<unsigned> g_nSignalsCome{0};
std::atomic<unsigned> g_nSignalsTaken{0};
std::atomic<int> g_nLastSignal{0};
std::atomic<long long> g_nGraceMs{CSessionEnd::kDefaultGrace.count()};
sem_t g_watchdogWake;
static_assert(std::atomic<unsigned>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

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

timespec DeadlineAfter(long long nMs)
{
    timespec deadline{};
    ::clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(nMs / 1000);
    deadline.tv_nsec += static_cast<long>(nMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

// Waits for a signal; one the main thread has not taken up within the grace ends the process at
// once, unsaved: a main thread that does not answer can't be trusted to save, and the files on
// disk stay as the last whole save left them.
[[noreturn]] void WatchSignals()
{
    for (;;) {
        if (g_nSignalsTaken.load() >= g_nSignalsCome.load()) {
            ::sem_wait(&g_watchdogWake);
            continue;
        }
        const unsigned nAwaited = g_nSignalsCome.load();
        const timespec deadline = DeadlineAfter(g_nGraceMs.load());
        while (g_nSignalsTaken.load() < nAwaited) {
            if (::sem_clockwait(&g_watchdogWake, CLOCK_MONOTONIC, &deadline) != 0 && errno == ETIMEDOUT &&
                g_nSignalsTaken.load() < nAwaited)
                ::_exit(128 + g_nLastSignal.load());
        }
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

CSessionEnd::CSessionEnd(std::function<void()> save, QObject* pParent, std::chrono::milliseconds grace)
    : QObject(pParent), m_save(std::move(save))
{
    if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_signalPipe[0] = g_signalPipe[1] = -1;
    if (g_signalPipe[0] >= 0) {
        g_nGraceMs.store(grace.count());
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
    // Taken up: the ordinary end goes on, however long the save takes.
    g_nSignalsTaken.fetch_add(nTaken);
    ::sem_post(&g_watchdogWake);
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

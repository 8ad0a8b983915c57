#pragma once

#include <chrono>
#include <functional>

#include <QObject>

class QSocketNotifier;

// The end of a session that does not go through Exit: the desktop's log-out sends SIGTERM, a
// closed terminal SIGHUP, Ctrl+C SIGINT, and the session manager asks each program to commit its
// data first. All save the clocks as Exit and Yes do, without asking; a signal then ends the
// program the ordinary way, so the windows go and the clocks are saved at the exit once more.
//
// The signal is turned into an event of the message loop through a pipe that the handler writes
// one byte to: nothing but that byte (and a wake-up of the watchdog) is done inside the handler.
// A main thread that never comes back to its loop (caught in a loop of its own) would keep the
// program from ending: a watchdog thread ends the process without saving when the main thread
// has not taken up a signal within the grace. A signal taken up is saved however long the save
// takes; whatever then holds up the end (a thread at work, a box of the exit) is cut short when
// the signal came endWithin ago.
class CSessionEnd : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultGrace{500};
    static constexpr std::chrono::milliseconds kDefaultEndWithin{1000};

    // save writes actvclks.dat from the clocks as they stand; it runs on the message loop. The
    // grace and the end's limit are the same for every CSessionEnd: the signals are the process's.
    explicit CSessionEnd(std::function<void()> save, QObject* pParent = nullptr,
                         std::chrono::milliseconds grace = kDefaultGrace,
                         std::chrono::milliseconds endWithin = kDefaultEndWithin);
    ~CSessionEnd() override;

    // The session manager's commit request: save now, and leave the session's end to it.
    void OnCommitDataRequest();
    // SIGHUP, SIGINT, SIGTERM: save now, then end the message loop (every loop, a modal
    // dialog's included).
    void OnTerminate();

private:
    void OnSignalByte();

    std::function<void()> m_save;
    QSocketNotifier* m_pNotifier = nullptr;
};

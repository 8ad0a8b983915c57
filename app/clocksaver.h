#pragma once

#include <functional>
#include <string>

#include <QObject>
#include <QString>
#include <QTimer>

#include "timemodel/clocklist.h"
#include "timemodel/fileresult.h"

// Saves the open clocks shortly after each change to them, as the exit would save them (the same
// bytes, the same atomic write, the same rule of a kept file), so that a display that goes away,
// a hang ended by kill -9 or a crash loses nothing that was on screen. A burst of changes shares
// one write.
//
// A failed save is told once, through onFailed; the saver tries again quietly at the next change
// and at the process's exit, and onSaved runs when a save succeeds after a failure.
class CClockSaver : public QObject {
    Q_OBJECT
public:
    using Failed = std::function<void(const FileResult& failure)>;
    static constexpr int kDelayMs = 500;

    CClockSaver(ClockList& clocks, std::string strClockPath, Failed onFailed, std::function<void()> onSaved,
                QObject* pParent = nullptr);
    ~CClockSaver() override;
    CClockSaver(const CClockSaver&) = delete;
    CClockSaver& operator=(const CClockSaver&) = delete;

    bool Pending() const { return m_pTimer->isActive(); }
    // Writes a pending change now (the timer's own work).
    void Flush();
    // The saver whose pending change the process's exit(3) writes: a Qt platform plugin that
    // lost its display ends the program through exit(1), past the message loop. Null: none.
    static CClockSaver* AtExit();

private:
    void Save();
    // At exit(3) no window may be touched: a failure goes to the error output.
    static void SaveAtExit();

    ClockList& m_clocks;
    const std::string m_strClockPath;
    Failed m_onFailed;
    std::function<void()> m_onSaved;
    QTimer* m_pTimer = nullptr;  // the delay, a child of the saver
    int m_nListener = -1;
    bool m_bFailing = false;  // the last save failed, and that was told
};

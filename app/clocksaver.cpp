#include "app/clocksaver.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>

#include "resources/appresources.h"

namespace {

CClockSaver* g_pAtExit = nullptr;
pid_t g_nSaverProcess = 0;  // a child forked meanwhile inherits the hook, not the clocks

}  // namespace

CClockSaver::CClockSaver(ClockList& clocks, std::string strClockPath, Failed onFailed, std::function<void()> onSaved,
                         QObject* pParent)
    : QObject(pParent), m_clocks(clocks), m_strClockPath(std::move(strClockPath)), m_onFailed(std::move(onFailed)),
      m_onSaved(std::move(onSaved))
{
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    m_pTimer->setInterval(kDelayMs);
    connect(m_pTimer, &QTimer::timeout, this, &CClockSaver::Save);
    // Every change is saved, the look and the small display's choice too: exit saves them all.
    m_nListener = m_clocks.AddListener([this](ClockChange, int) {
        if (!m_pTimer->isActive())
            m_pTimer->start();
    });
    static const bool bRegistered = std::atexit(&CClockSaver::SaveAtExit) == 0;
    if (bRegistered) {
        g_pAtExit = this;
        g_nSaverProcess = ::getpid();
    }
}

CClockSaver::~CClockSaver()
{
    m_clocks.RemoveListener(m_nListener);
    if (g_pAtExit == this)
        g_pAtExit = nullptr;
}

CClockSaver* CClockSaver::AtExit()
{
    return g_pAtExit;
}

void CClockSaver::Flush()
{
    if (m_pTimer->isActive())
        Save();
}

void CClockSaver::Save()
{
    m_pTimer->stop();
    // A kept file (one that could not be read whole, or a damaged city database) comes back Kept
    // and is not written.
    const ClockList::SaveResult saved = m_clocks.SaveOpenClocks(m_strClockPath);
    if (saved.status == ClockList::SaveResult::Status::Failed) {
        if (!m_bFailing && m_onFailed)
            m_onFailed(saved.written);
        m_bFailing = true;
        return;
    }
    if (m_bFailing && m_onSaved)
        m_onSaved();
    m_bFailing = false;
}

void CClockSaver::SaveAtExit()
{
    CClockSaver* pSaver = g_pAtExit;
    if (!pSaver || ::getpid() != g_nSaverProcess || !pSaver->m_pTimer->isActive())
        return;
    g_pAtExit = nullptr;
    pSaver->m_pTimer->stop();
    const ClockList::SaveResult saved = pSaver->m_clocks.SaveOpenClocks(pSaver->m_strClockPath);
    if (saved.status == ClockList::SaveResult::Status::Failed)
        std::fputs(qPrintable(QString::fromUtf8(kErrorOutputLine).arg(QString::fromStdString(saved.written.Message()))),
                   stderr);
}

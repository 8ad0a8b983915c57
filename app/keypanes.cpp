/*
 * Shows three lock-key states as status bar labels, enabled for on, dimmed for off or unknown.
 * Update reads the display server and sets all three together. It runs on the server's change
 * signal, on a direct call and, once FollowKeys has been called, shortly after a lock key is
 * released in the program.
 */
#include "app/keypanes.h"

#include <optional>

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include "platform/displayserver.h"
#include "resources/appresources.h"
#include "resources/platformtexts.h"

CKeyPanes::CKeyPanes(QStatusBar& statusBar) : QObject(&statusBar)
{
    const char* names[3] = {kIndicatorCaps, kIndicatorNum, kIndicatorScroll};
    for (std::size_t i = 0; i < 3; ++i) {
        auto* pLabel = new QLabel(QString::fromUtf8(names[i]), &statusBar);
        pLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pLabel->setAlignment(Qt::AlignCenter);
        // Each pane is measured against the scroll text, so switching or differing labels don't
        // make their minimum widths uneven.
        pLabel->setMinimumWidth(pLabel->fontMetrics().horizontalAdvance(QString::fromUtf8(kIndicatorScroll)) + 10);
        pLabel->setEnabled(false);
        statusBar.addPermanentWidget(pLabel);
        m_pPanes[i] = pLabel;
    }
    connect(&DisplayServer(), &IDisplayServer::lockKeysChanged, this, &CKeyPanes::Update);
}

CKeyPanes::~CKeyPanes()
{
    // qApp is null once the application object is gone, leaving no filter to remove.
    if (m_bFollowingKeys && qApp)
        qApp->removeEventFilter(this);
}

void CKeyPanes::Update()
{
    IDisplayServer& server = DisplayServer();
    server.RefreshLockKeys();
    const std::optional<LockKeyState> state = server.LockKeys();
    // Without a state all three are false, so only the tooltip tells unknown from off.
    const bool on[3] = {state && state->bCaps, state && state->bNum, state && state->bScroll};
    const QString strUnknown = state ? QString() : MissingText(server, DisplayCapability::LockKeys);
    for (std::size_t i = 0; i < 3; ++i) {
        QLabel* pPane = m_pPanes[i];
        pPane->setEnabled(on[i]);
        pPane->setToolTip(strUnknown);
        pPane->setAccessibleDescription(strUnknown);
    }
}

void CKeyPanes::FollowKeys()
{
    if (m_bFollowingKeys)
        return;
    m_bFollowingKeys = true;
    qApp->installEventFilter(this);
}

bool CKeyPanes::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyRelease) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        if (nKey == Qt::Key_CapsLock || nKey == Qt::Key_NumLock || nKey == Qt::Key_ScrollLock)
            QTimer::singleShot(50, this, &CKeyPanes::Update);
    }
    // The key event passes on unconsumed; the read follows 50 ms later.
    return QObject::eventFilter(pWatched, pEvent);
}

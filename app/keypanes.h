#pragma once

#include <array>

#include <QObject>

class QLabel;
class QStatusBar;

// The lock-key panes "CAP", "NUM" and "SCRL" at the right of the status bar. Each shows the
// keyboard's light as last reported (read again here only where the display server sends no
// reports), or, dimmed with a tooltip saying why, that it is unknown.
class CKeyPanes : public QObject {
    Q_OBJECT
public:
    // Adds the panes to the status bar, dimmed until the first Update.
    explicit CKeyPanes(QStatusBar& statusBar);
    ~CKeyPanes() override;

    // Shows the keys' state now.
    void Update();
    // From now on a lock key let go updates the panes too, where the display server does not
    // report the change itself.
    void FollowKeys();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    std::array<QLabel*, 3> m_pPanes{};
    bool m_bFollowingKeys = false;
};

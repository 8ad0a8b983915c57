#pragma once

#include <QObject>

class QWindow;

// Whether any window of the program can be seen: shown, exposed by the window system (not
// unmapped, for instance on another virtual desktop) and not minimised. Follows the expose,
// hide and window-state events of the program's top-level windows through an application event
// filter, and tells each change as it happens: before the window that became exposed is painted.
// Until the first such event the program counts as seen.
class CWindowExposure : public QObject {
    Q_OBJECT
public:
    explicit CWindowExposure(QObject* pParent = nullptr);
    ~CWindowExposure() override;

    bool IsSeen() const { return m_bSeen; }
    // The window can be seen by itself.
    static bool IsWindowSeen(const QWindow& window);

signals:
    void seenChanged(bool bSeen);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void Recheck();

    bool m_bSeen = true;
};

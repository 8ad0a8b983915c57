#pragma once

#include <functional>

#include <QFrame>
#include <QHash>
#include <QString>

class QKeyEvent;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// A strip at the top of the main window's client area holding one or more notices: plain text,
// an optional button that acts on it, and a close button. Its buttons are in the tab order, one
// notice after the other (F6 reaches them from the clocks), and Enter presses them as Space does;
// it blocks nothing. It is hidden while it holds no notice, and in the small display. A new
// notice is a notification for a screen reader.
class CNoticeBar : public QFrame {
    Q_OBJECT
public:
    explicit CNoticeBar(QWidget* pParent = nullptr);

    // Shows the notice under the key, or replaces the one there. onAction runs from the button
    // (none when strAction is empty); onClose runs after the close button removed the notice.
    void SetNotice(const QString& strKey, const QString& strText, const QString& strAction,
                   std::function<void()> onAction, std::function<void()> onClose = {});
    void RemoveNotice(const QString& strKey);
    bool HasNotice(const QString& strKey) const { return m_notices.contains(strKey); }
    QString NoticeText(const QString& strKey) const;
    QPushButton* ActionButton(const QString& strKey) const;
    QToolButton* CloseButton(const QString& strKey) const;
    int Count() const { return static_cast<int>(m_notices.size()); }

    // The small display hides the strip; the regular display shows it when it has notices.
    void SetShownInMode(bool bShown);

    // Puts the focus on the first notice's first button (of a notice other than pExcept); false
    // when there is none.
    bool FocusFirstButton(const QWidget* pExcept = nullptr);
    bool HasFocusInside() const;

signals:
    // The notice that had the focus was removed and no other is left to take it.
    void focusLeft();

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    struct Notice {
        QFrame* pRow = nullptr;
        QLabel* pText = nullptr;
        QPushButton* pAction = nullptr;
        QToolButton* pClose = nullptr;
    };
    void UpdateVisibility();
    void ChainTabOrder();

    QVBoxLayout* m_pLayout = nullptr;
    QHash<QString, Notice> m_notices;
    bool m_bShownInMode = true;
};

#include "app/noticebar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/accessibility.h"
#include "platform/fonts.h"
#include "resources/appresources.h"

CNoticeBar::CNoticeBar(QWidget* pParent) : QFrame(pParent)
{
    setObjectName(QStringLiteral("NoticeBar"));
    // A named group of notices; each notice is a notification, heard when it appears.
    SetAccessibleRole(this, QAccessible::Grouping);
    setAccessibleName(QString::fromUtf8(kNoticeBarName));
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, NoticeGroundColor(pal));
    pal.setColor(QPalette::WindowText, NoticeTextColor(pal));
    setPalette(pal);
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setContentsMargins(6, 2, 2, 2);
    m_pLayout->setSpacing(2);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    hide();
}

void CNoticeBar::SetNotice(const QString& strKey, const QString& strText, const QString& strAction,
                           std::function<void()> onAction, std::function<void()> onClose)
{
    RemoveNotice(strKey);
    Notice notice;
    notice.pRow = new QFrame(this);
    SetAccessibleRole(notice.pRow, QAccessible::Notification);
    notice.pRow->setAccessibleName(strText);
    auto* pRow = new QHBoxLayout(notice.pRow);
    pRow->setContentsMargins(0, 0, 0, 0);
    notice.pText = new QLabel(strText, notice.pRow);
    notice.pText->setTextFormat(Qt::PlainText);
    notice.pText->setWordWrap(true);
    notice.pText->setFocusPolicy(Qt::NoFocus);
    notice.pText->setAccessibleName(strText);
    pRow->addWidget(notice.pText, 1);
    if (!strAction.isEmpty()) {
        notice.pAction = new QPushButton(strAction, notice.pRow);
        notice.pAction->setFocusPolicy(Qt::StrongFocus);
        notice.pAction->setAutoDefault(false);
        connect(notice.pAction, &QPushButton::clicked, this, [onAction = std::move(onAction)] {
            if (onAction)
                onAction();
        });
        pRow->addWidget(notice.pAction);
    }
    notice.pClose = new QToolButton(notice.pRow);
    notice.pClose->setText(QString::fromUtf8(kCloseNoticeButton));
    notice.pClose->setAccessibleName(QString::fromUtf8(kCloseNotice));
    notice.pClose->setToolTip(QString::fromUtf8(kCloseNotice));
    notice.pClose->setFocusPolicy(Qt::StrongFocus);
    notice.pClose->setAutoRaise(true);
    connect(notice.pClose, &QToolButton::clicked, this, [this, strKey, onClose = std::move(onClose)] {
        RemoveNotice(strKey);
        if (onClose)
            onClose();
    });
    pRow->addWidget(notice.pClose);
    m_pLayout->addWidget(notice.pRow);
    m_notices.insert(strKey, notice);
    ChainTabOrder();
    UpdateVisibility();
    if (isVisible())
        AnnounceAlert(notice.pRow);
}

void CNoticeBar::RemoveNotice(const QString& strKey)
{
    const auto it = m_notices.find(strKey);
    if (it == m_notices.end())
        return;
    // The focus leaves before the notice: to another notice's first button, else back to the
    // clocks (hiding the focused button would hand the focus to whatever comes next).
    if (it->pRow->isAncestorOf(QApplication::focusWidget()) && !FocusFirstButton(it->pRow))
        emit focusLeft();
    // Deleted later: the close button that asked for this is still in its click handler.
    it->pRow->hide();
    it->pRow->deleteLater();
    m_notices.erase(it);
    UpdateVisibility();
}

bool CNoticeBar::FocusFirstButton(const QWidget* pExcept)
{
    // A hidden strip can't take the focus, so RemoveNotice then emits focusLeft.
    if (!isVisible())
        return false;
    // Direct children only, because a QLabel is a QFrame too and would otherwise pass for a row.
    for (QFrame* pRow : findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
        // A removed row stays a child until its deferred deletion and is recognised by being
        // hidden. pExcept is the row about to go, still shown at this point.
        if (pRow->isHidden() || pRow == pExcept)
            continue;
        // The action button is created before the close button, so it gets the focus when the
        // notice has one.
        for (QAbstractButton* pButton : pRow->findChildren<QAbstractButton*>()) {
            pButton->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return false;
}

void CNoticeBar::ChainTabOrder()
{
    // A notice's buttons are made when it comes, after windows opened since the one before: Tab
    // goes from each notice's buttons to the next notice's, in the order they are shown.
    QWidget* pPrevious = nullptr;
    for (int i = 0; i < m_pLayout->count(); ++i) {
        QWidget* pRow = m_pLayout->itemAt(i)->widget();
        if (!pRow)
            continue;
        for (QAbstractButton* pButton : pRow->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
            if (pPrevious)
                QWidget::setTabOrder(pPrevious, pButton);
            pPrevious = pButton;
        }
    }
}

void CNoticeBar::keyPressEvent(QKeyEvent* pEvent)
{
    // Enter presses a notice's button as Space does: outside a dialog no button is the default
    // one, so the button itself passes Enter on.
    auto* pButton = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    const bool bEnter = (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) &&
        (pEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (bEnter && pButton && isAncestorOf(pButton) && pButton->isEnabled()) {
        pButton->click();
        return;
    }
    QFrame::keyPressEvent(pEvent);
}

bool CNoticeBar::HasFocusInside() const
{
    return isAncestorOf(QApplication::focusWidget());
}

QString CNoticeBar::NoticeText(const QString& strKey) const
{
    const auto it = m_notices.find(strKey);
    return it == m_notices.end() ? QString() : it->pText->text();
}

QPushButton* CNoticeBar::ActionButton(const QString& strKey) const
{
    const auto it = m_notices.find(strKey);
    // Null for an unknown key and also for a notice without an action.
    return it == m_notices.end() ? nullptr : it->pAction;
}

QToolButton* CNoticeBar::CloseButton(const QString& strKey) const
{
    const auto it = m_notices.find(strKey);
    return it == m_notices.end() ? nullptr : it->pClose;
}

void CNoticeBar::SetShownInMode(bool bShown)
{
    m_bShownInMode = bShown;
    UpdateVisibility();
}

void CNoticeBar::UpdateVisibility()
{
    setVisible(m_bShownInMode && !m_notices.isEmpty());
}

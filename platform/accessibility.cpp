/*
 * Gives the program's widgets their own accessible interfaces and tells a screen reader of
 * changes. ProgramFactory answers Qt's request for a widget's interface, going by a role kept as a
 * property on the widget, then by the kind of text field or list. The Announce functions build an
 * event on the stack and pass it through Send, so an observer sees it before the platform does.
 * Read-only lists share one event filter and carry their state as a property, which the filter and
 * IsListReadOnly both read.
 */
#include "platform/accessibility.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QWidget>

#include "platform/accessiblelists.h"
#include "platform/accessibletext.h"
#include "platform/services.h"

namespace {

const char* const kRoleProperty = "qvAccessibleRole";
const char* const kReadOnlyProperty = "qvReadOnly";

// Null passes the question on to the factories installed earlier. An interface returned here
// belongs to Qt's cache, which deletes it.
QAccessibleInterface* ProgramFactory(const QString&, QObject* pObject)
{
    auto* pWidget = qobject_cast<QWidget*>(pObject);
    if (!pWidget)
        return nullptr;
    // A role set by SetAccessibleRole wins over the widget's type, so even a text field given one
    // gets the plain widget interface.
    if (const QVariant role = pWidget->property(kRoleProperty); role.isValid())
        return new QAccessibleWidget(pWidget, static_cast<QAccessible::Role>(role.toInt()));
    if (QAccessibleInterface* pText = TextFieldAccessible(pWidget))
        return pText;
    return ListAccessible(pWidget);
}

// Keeps the keys and clicks that would change a read-only list's choice from reaching it.
class CReadOnlyListFilter : public QObject {
public:
    // The filter keeps no state of its own, so one object serves every read-only list.
    static CReadOnlyListFilter& Instance()
    {
        static CReadOnlyListFilter filter;
        return filter;
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        // The filter stays installed when a list becomes changeable again; the property alone
        // decides whether it acts.
        if (!pWatched->property(kReadOnlyProperty).toBool())
            return false;
        switch (pEvent->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel: return true;
        case QEvent::KeyPress: {
            // Tab, Escape, Enter and F1 go on to the dialog; what would choose an entry stops here.
            const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
            return nKey != Qt::Key_Tab && nKey != Qt::Key_Backtab && nKey != Qt::Key_Escape && nKey != Qt::Key_Return &&
                nKey != Qt::Key_Enter && nKey != Qt::Key_F1;
        }
        default: return false;
        }
    }
};

void Send(QAccessibleEvent& event)
{
    // The event lives on the caller's stack: an observer must not keep the pointer after it
    // returns.
    if (const auto observer = Services().accessibilityObserver)
        observer(&event);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

void InstallAccessibility()
{
    // The factory installed last is asked first, and QApplication puts in the widgets' own at the
    // end of its constructor: installed before, the program's would never be asked. (Inside that
    // constructor the application object is not a QApplication yet.)
    static bool bInstalled = false;
    // Without a QApplication the flag stays false, so a later call tries again.
    if (bInstalled || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QAccessible::installFactory(ProgramFactory);
    bInstalled = true;
}

void SetAccessibleRole(QWidget* pWidget, QAccessible::Role role)
{
    InstallAccessibility();
    pWidget->setProperty(kRoleProperty, static_cast<int>(role));
}

void AnnounceAlert(QWidget* pWidget)
{
    QAccessibleEvent event(pWidget, QAccessible::Alert);
    Send(event);
}

void AnnounceNameChange(QObject* pObject)
{
    QAccessibleEvent event(pObject, QAccessible::NameChanged);
    Send(event);
}

void AnnounceDescriptionChange(QObject* pObject)
{
    QAccessibleEvent event(pObject, QAccessible::DescriptionChanged);
    Send(event);
}

void AnnounceValueChange(QWidget* pWidget)
{
    QAccessibleValueChangeEvent event(pWidget, pWidget->property("text"));
    Send(event);
}

void AnnounceActionEnabled(QAction* pAction)
{
    // The state marks which flags changed, not their new values: disabled is set for enabling as
    // well as for disabling.
    QAccessible::State changed;
    changed.disabled = true;
    for (QObject* pObject : pAction->associatedObjects()) {
        auto* pWidget = qobject_cast<QWidget*>(pObject);
        if (!pWidget || (!qobject_cast<QMenu*>(pWidget) && !qobject_cast<QMenuBar*>(pWidget)))
            continue;
        // A menu's entries are its actions, in order: the entry's interface is the menu's child.
        QAccessibleInterface* pMenu = QAccessible::queryAccessibleInterface(pWidget);
        // The third action of a menu has index 2, so its entry is child(2).
        const qsizetype nEntry = pWidget->actions().indexOf(pAction);
        QAccessibleInterface* pEntry = pMenu && nEntry >= 0 ? pMenu->child(static_cast<int>(nEntry)) : nullptr;
        if (!pEntry)
            continue;
        QAccessibleStateChangeEvent event(pEntry, changed);
        Send(event);
    }
}

void SetListReadOnly(QComboBox* pList, bool bReadOnly)
{
    // Done before the early return, so a list that is already read-only but was disabled since
    // comes back into the tab order.
    if (bReadOnly)
        pList->setEnabled(true);
    if (IsListReadOnly(pList) == bReadOnly)
        return;
    // Installing the same filter again only moves it to the front; it is not called twice.
    pList->installEventFilter(&CReadOnlyListFilter::Instance());
    // Set before the event goes out, so a reader that asks back gets the new state.
    pList->setProperty(kReadOnlyProperty, bReadOnly);
    AnnounceReadOnlyChange(pList);
}

bool IsListReadOnly(const QComboBox* pList)
{
    return pList->property(kReadOnlyProperty).toBool();
}

void AnnounceReadOnlyChange(QWidget* pWidget)
{
    QAccessible::State changed;
    changed.readOnly = true;
    QAccessibleStateChangeEvent event(pWidget, changed);
    Send(event);
}

void SetEditReadOnly(QWidget* pEdit, bool bReadOnly)
{
    // A line edit tells its own switch; a text edit does not.
    if (auto* pLine = qobject_cast<QLineEdit*>(pEdit)) {
        pLine->setReadOnly(bReadOnly);
    } else if (auto* pText = qobject_cast<QPlainTextEdit*>(pEdit); pText && pText->isReadOnly() != bReadOnly) {
        pText->setReadOnly(bReadOnly);
        AnnounceReadOnlyChange(pText);
    }
}

void SetListName(QComboBox* pList, const QString& strName)
{
    pList->setAccessibleName(strName);
    QWidget* pParent = pList->parentWidget();
    if (!pParent)
        return;
    QLabel* pLabel = nullptr;
    for (QLabel* pSibling : pParent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (pSibling->buddy() == pList)
            pLabel = pSibling;
    if (!pLabel) {
        // The parent owns the hidden label, and a later call finds it again by its buddy instead
        // of making another.
        pLabel = new QLabel(pParent);
        pLabel->hide();
        pLabel->setBuddy(pList);
    }
    pLabel->setAccessibleName(strName);
}

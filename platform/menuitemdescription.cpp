/*
 * Gives marked menu actions an accessible object of their own, which reports the tooltip as
 * description beside the usual name, state and press action. DescribeMenuItemByToolTip marks the
 * action and, on its first call, registers a factory with Qt. When Qt then needs the accessible
 * object of a marked action, the factory makes a CDescribedMenuItem; for other objects it
 * declines. The item stores nothing but the action and looks up the menu and the texts anew at
 * each question.
 */
#include "platform/menuitemdescription.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>

namespace {

// A dynamic property of the action; where it was not set it reads as false.
const char* const kDescribedProperty = "qvDescribedByToolTip";

QString WithoutMnemonic(QString text)
{
    // Removes each ampersand not followed by another, so a doubled one loses its second half here:
    // "Save && E&xit" becomes "Save & Exit". The replacement below is for longer runs: "&&&File"
    // is first cut to "&&File", then to "&File".
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// The entry of an action in its popup menu, as Qt tells one, and its tooltip (when one was set)
// as its description.
class CDescribedMenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit CDescribedMenuItem(QAction* pAction) : m_pAction(pAction) {}

    bool isValid() const override { return m_pAction && Menu(); }
    QObject* object() const override { return m_pAction; }
    QWindow* window() const override
    {
        QWidget* pMenu = Menu();
        // Null as long as the menu has no native window yet.
        return pMenu ? pMenu->window()->windowHandle() : nullptr;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation /*match*/) const override
    {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(Menu()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!m_pAction)
            return {};
        QString strName = WithoutMnemonic(m_pAction->text());
        switch (t) {
        case QAccessible::Name: return strName;
        case QAccessible::Description: {
            // An action without a tooltip of its own gives its text as one.
            const QString strTip = m_pAction->toolTip();
            return strTip == strName ? QString() : strTip;
        }
        case QAccessible::Accelerator: return m_pAction->shortcut().toString();
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        QMenu* pMenu = Menu();
        if (!pMenu)
            return {};
        // The menu gives the entry's place in its own coordinates, while accessibility clients
        // expect screen coordinates.
        const QRect place = pMenu->actionGeometry(m_pAction);
        return {pMenu->mapToGlobal(place.topLeft()), place.size()};
    }
    QAccessible::Role role() const override
    {
        return m_pAction && m_pAction->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        QMenu* pMenu = Menu();
        if (!m_pAction || !pMenu)
            return s;
        // An entry counts as invisible while its menu is closed, even if the action itself is
        // shown.
        s.invisible = !pMenu->isVisible() || !m_pAction->isVisible();
        s.focused = pMenu->activeAction() == m_pAction;
        s.disabled = !m_pAction->isEnabled();
        s.checkable = m_pAction->isCheckable();
        s.checked = m_pAction->isChecked();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes the action interface lies at another address
        // than the object's start, and a void pointer can't be adjusted afterwards.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // QAccessibleActionInterface
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& strAction) override
    {
        // The same effect as choosing the entry; a disabled action or an unknown action name is
        // ignored.
        if (m_pAction && m_pAction->isEnabled() && strAction == pressAction())
            m_pAction->trigger();
    }
    QStringList keyBindingsForAction(const QString& strAction) const override
    {
        if (!m_pAction || strAction != pressAction() || m_pAction->shortcut().isEmpty())
            return {};
        return {m_pAction->shortcut().toString()};
    }

private:
    QMenu* Menu() const
    {
        if (!m_pAction)
            return nullptr;
        // An action can sit in toolbars and other widgets as well, so the first object that is a
        // menu is taken. One placed in several menus is reported in that first one.
        for (QObject* pObject : m_pAction->associatedObjects())
            if (auto* pMenu = qobject_cast<QMenu*>(pObject))
                return pMenu;
        return nullptr;
    }

    // Turns null when the action is destroyed, so a late question gets an empty answer instead of
    // reaching a deleted object.
    QPointer<QAction> m_pAction;
};

QAccessibleInterface* DescribedItemFactory(const QString&, QObject* pObject)
{
    auto* pAction = qobject_cast<QAction*>(pObject);
    // Null tells Qt to go on to its other factories, which leaves unmarked actions as they were.
    if (!pAction || !pAction->property(kDescribedProperty).toBool())
        return nullptr;
    return new CDescribedMenuItem(pAction);
}

}  // namespace

void DescribeMenuItemByToolTip(QAction* pAction)
{
    // The static's initializer runs once, so the factory is registered a single time however many
    // actions are marked.
    static const bool bInstalled = [] {
        QAccessible::installFactory(DescribedItemFactory);
        return true;
    }();
    (void)bInstalled;
    pAction->setProperty(kDescribedProperty, true);
}

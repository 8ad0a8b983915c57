#include "platform/accessiblelists.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

#include "platform/accessibility.h"
#include "platform/accessibletext.h"
#include "platform/simplecombo.h"

namespace {

// A drop-down list: its children are the dropped part (the popup list) and, when it is editable,
// its edit; its text is its choice, read-only (an editable list is typed into through its edit).
class CAccessibleDropDownList : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit CAccessibleDropDownList(QComboBox* pList) : QAccessibleWidget(pList, QAccessible::ComboBox) {}

    int childCount() const override { return List()->lineEdit() ? 2 : 1; }
    QAccessibleInterface* child(int nIndex) const override
    {
        if (nIndex == 0)
            return QAccessible::queryAccessibleInterface(List()->view());
        if (nIndex == 1 && List()->lineEdit())
            return QAccessible::queryAccessibleInterface(List()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* pChild) const override
    {
        if (!pChild || !pChild->object())
            return -1;
        if (pChild->object() == List()->view())
            return 0;
        if (List()->lineEdit() && pChild->object() == List()->lineEdit())
            return 1;
        return -1;
    }
    // The point is on the screen.
    QAccessibleInterface* childAt(int nX, int nY) const override
    {
        const QLineEdit* pEdit = List()->lineEdit();
        if (pEdit && pEdit->isVisible() && QRect(pEdit->mapToGlobal(QPoint(0, 0)), pEdit->size()).contains(nX, nY))
            return child(1);
        return nullptr;
    }

    // The name is the list's own or its label's, never its choice.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return List()->currentText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.expandable = true;
        st.expanded = List()->view()->isVisible();
        st.hasPopup = true;
        if (List()->isEditable())
            st.editable = true;
        if (IsListReadOnly(List()))
            st.readOnly = true;
        return st;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // A read-only list can't be opened: a choice made in the dropped part would change it.
    QStringList actionNames() const override
    {
        if (IsListReadOnly(List()))
            return {};
        return {showMenuAction(), pressAction()};
    }
    void doAction(const QString& strAction) override
    {
        if (IsListReadOnly(List()) || (strAction != showMenuAction() && strAction != pressAction()))
            return;
        if (List()->view()->isVisible())
            List()->hidePopup();
        else
            List()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The choice as a text that can't be edited, selected or pointed into.
    void selection(int, int* pStart, int* pEnd) const override { *pStart = *pEnd = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int nStart, int nEnd) const override
    {
        const QString strChoice = List()->currentText();
        const int nLength = static_cast<int>(strChoice.size());
        if (nEnd < 0 || nEnd > nLength)
            nEnd = nLength;
        nStart = std::clamp(nStart, 0, nEnd);
        return strChoice.mid(nStart, nEnd - nStart);
    }
    int characterCount() const override { return static_cast<int>(List()->currentText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* pStart, int* pEnd) const override
    {
        *pStart = *pEnd = -1;
        return {};
    }
    QString textBeforeOffset(int nOffset, QAccessible::TextBoundaryType boundary, int* pStart, int* pEnd) const override
    {
        return Piece(nOffset, boundary, PieceWhere::Before, pStart, pEnd);
    }
    QString textAtOffset(int nOffset, QAccessible::TextBoundaryType boundary, int* pStart, int* pEnd) const override
    {
        return Piece(nOffset, boundary, PieceWhere::At, pStart, pEnd);
    }
    QString textAfterOffset(int nOffset, QAccessible::TextBoundaryType boundary, int* pStart, int* pEnd) const override
    {
        return Piece(nOffset, boundary, PieceWhere::After, pStart, pEnd);
    }

private:
    QComboBox* List() const { return static_cast<QComboBox*>(object()); }

    QString Piece(int nOffset, QAccessible::TextBoundaryType boundary, PieceWhere where, int* pStart, int* pEnd) const
    {
        // -2 is the cursor, which stays at the start.
        const TextPiece piece = FindTextPiece(List()->currentText(), boundary, nOffset == -2 ? 0 : nOffset, where);
        *pStart = piece.nStart;
        *pEnd = piece.nEnd;
        return piece.strText;
    }
};

// A simple combo box: its edit and its list are its children, as the widget holds them; its value
// is what the edit shows.
class CAccessibleSimpleCombo : public QAccessibleWidget {
public:
    explicit CAccessibleSimpleCombo(CSimpleComboBox* pBox) : QAccessibleWidget(pBox, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return static_cast<CSimpleComboBox*>(object())->EditText();
        return QAccessibleWidget::text(t);
    }
};

}  // namespace

QAccessibleInterface* ListAccessible(QObject* pObject)
{
    if (auto* pList = qobject_cast<QComboBox*>(pObject))
        return new CAccessibleDropDownList(pList);
    if (auto* pBox = qobject_cast<CSimpleComboBox*>(pObject))
        return new CAccessibleSimpleCombo(pBox);
    return nullptr;
}

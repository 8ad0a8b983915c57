#pragma once

#include <functional>

#include <QAccessible>
#include <QString>

class QAction;
class QComboBox;
class QObject;
class QWidget;

// What the program tells a screen reader beyond what Qt's widgets tell by themselves.

// Puts in the program's own accessible interfaces: roles of its widgets, and the text fields' and
// lists' answers to a screen reader. Once QApplication is made, before the first window.
void InstallAccessibility();

// Gives a widget of the program's own (a notice, a window) the role it plays. Set before the
// widget is first asked for: its accessible interface is made once.
void SetAccessibleRole(QWidget* pWidget, QAccessible::Role role);

// A text shown without the focus moving to it (a notice): heard at once.
void AnnounceAlert(QWidget* pWidget);
void AnnounceNameChange(QObject* pObject);
void AnnounceDescriptionChange(QObject* pObject);
// The widget's text changed under the user's eyes (a result, a record shown): its new value.
void AnnounceValueChange(QWidget* pWidget);
// The menu entries and toolbar buttons of an action after it was enabled or disabled.
void AnnounceActionEnabled(QAction* pAction);

// A drop-down list that can be reached with Tab and read, but whose choice can't be changed:
// unlike a disabled list it stays in the tab order.
void SetListReadOnly(QComboBox* pList, bool bReadOnly);
bool IsListReadOnly(const QComboBox* pList);

// Names a drop-down list, and gives it a label that points to it (a screen reader names a control
// by its label first): the label before it, or a hidden one where none stands.
void SetListName(QComboBox* pList, const QString& strName);


// A read-only switch of an edit field or list, told as a state change.
void AnnounceReadOnlyChange(QWidget* pWidget);
// Makes a line or text edit read-only or editable; a change is told.
void SetEditReadOnly(QWidget* pEdit, bool bReadOnly);

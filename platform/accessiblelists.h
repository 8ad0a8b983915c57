#pragma once

class QAccessibleInterface;
class QObject;

// What a screen reader learns of a list that shows one choice. Qt's own drop-down list on Linux
// gives its choice as its name and no text at all; this one is named by its label, and tells its
// choice as its value and as its text. A simple combo box (an edit over a list that is always
// shown) is one combo box, not a pane with a list in it: a screen reader looking a window over
// then passes it by, where it would walk every entry of a list of thousands.

// The program's own accessible interface for a drop-down list or a simple combo box, or null for
// any other object.
QAccessibleInterface* ListAccessible(QObject* pObject);

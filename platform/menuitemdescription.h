#pragma once

class QAction;

// A menu item that a screen reader hears with its tooltip as its description (Qt's own menu
// items have none): why a greyed item can't be chosen, where no status bar shows it. Set before
// the item is first asked for: its accessible interface is made once.
void DescribeMenuItemByToolTip(QAction* pAction);

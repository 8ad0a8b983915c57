#pragma once

#include <QObject>
#include <QString>

class QAction;
class QWidget;

// "Start at Login": a check item that writes or removes the desktop's autostart entry of the
// program, and shows whether the entry is there (one removed by hand shows unchecked).
class CStartAtLogin : public QObject {
    Q_OBJECT
public:
    // action: checkable, owned by the caller; boxOwner owns the box that tells a failed write.
    CStartAtLogin(QAction& action, QWidget& boxOwner, QObject* pParent = nullptr);

    // The check mark from the entry as it is now.
    void Refresh();

    // ${XDG_CONFIG_HOME:-$HOME/.config}/autostart/<desktop id>.desktop; empty without a home.
    static QString EntryPath();

private:
    void OnTriggered(bool bOn);

    QAction& m_action;
    QWidget& m_boxOwner;
};

#pragma once

// A window's running timer fired at once, as its timeout would fire it: tests never wait for a
// second to pass.

#include <QMetaObject>
#include <QObject>
#include <QTimer>

// Fires the running timer of pOwner with that interval; false when there is none.
inline bool FireTimer(QObject* pOwner, int nInterval)
{
    for (QTimer* pTimer : pOwner->findChildren<QTimer*>())
        if (pTimer->isActive() && pTimer->interval() == nInterval)
            return QMetaObject::invokeMethod(pTimer, "timeout", Qt::DirectConnection);
    return false;
}

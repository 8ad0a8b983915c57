/*
 * Ties a checkable action to the desktop's autostart entry on disk. The constructor and each
 * trigger end in a fresh look at the entry, so the check mark tells what the disk holds and not
 * what was clicked. The entry's path is worked out from the environment at each use, and an empty
 * path greys the action out.
 */
#include "app/startatlogin.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QWidget>

#include "platform/messagebox.h"
#include "resources/messages.h"
#include "startup/autostart.h"
#include "timemodel/writeall.h"

CStartAtLogin::CStartAtLogin(QAction& action, QWidget& boxOwner, QObject* pParent)
    : QObject(pParent), m_action(action), m_boxOwner(boxOwner)
{
    m_action.setCheckable(true);
    connect(&m_action, &QAction::triggered, this, &CStartAtLogin::OnTriggered);
    // A write of the entry cut off by a crash leaves its temporary file in the autostart folder,
    // which no start's cleanup of the working folder reaches.
    if (const QString strPath = EntryPath(); !strPath.isEmpty())
        RemoveStrayTempFilesOf(strPath.toStdString());
    Refresh();
}

QString CStartAtLogin::EntryPath()
{
    // A relative XDG_CONFIG_HOME is ignored, as the standard says.
    QString strConfig = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (strConfig.isEmpty() || QDir::isRelativePath(strConfig)) {
        const QString strHome = qEnvironmentVariable("HOME");
        if (strHome.isEmpty())
            return {};
        strConfig = strHome + QStringLiteral("/.config");
    }
    QString strId = QGuiApplication::desktopFileName();
    if (strId.isEmpty())
        strId = QStringLiteral("quorvel");
    return QString::fromStdString(AutostartEntryPath(strConfig.toStdString(), strId.toStdString()));
}

void CStartAtLogin::Refresh()
{
    const QString strPath = EntryPath();
    m_action.setEnabled(!strPath.isEmpty());
    // setChecked emits toggled but not triggered, so setting the mark here can't run OnTriggered
    // and write the entry again.
    m_action.setChecked(!strPath.isEmpty() && IsAutostartOn(strPath.toStdString()));
}

void CStartAtLogin::OnTriggered(bool bOn)
{
    const std::string strPath = EntryPath().toStdString();
    const FileResult done = bOn ? WriteAutostartEntry(strPath, QCoreApplication::applicationFilePath().toStdString())
                                : RemoveAutostartEntry(strPath);
    if (!done)
        ShowMessageBox(&m_boxOwner, QString::fromStdString(done.Message()), kCaptionWarning, MsgIcon::Warning);
    // Qt has flipped the check mark before this slot runs; when the write or removal failed, this
    // puts the mark back to the entry's real state.
    Refresh();
}

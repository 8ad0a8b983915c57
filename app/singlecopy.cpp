#include "app/singlecopy.h"

#include <cstdio>
#include <utility>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QWidget>

#include <unistd.h>

#include "resources/appresources.h"

namespace {

const QByteArray kShowRequest = QByteArrayLiteral("show\n");

// How long a later copy keeps trying to reach the first one, which may still be starting.
constexpr int kReachAttempts = 30;
constexpr int kReachPauseMs = 100;

}  // namespace

CSingleCopy::CSingleCopy(QString strFolder, QObject* pParent)
    : QObject(pParent), m_strFolder(QDir(strFolder).canonicalPath())
{
    if (m_strFolder.isEmpty())
        m_strFolder = QDir(strFolder).absolutePath();
}

CSingleCopy::~CSingleCopy()
{
    if (m_pServer)
        m_pServer->close();
}

QString CSingleCopy::ServerName(const QString& strFolder)
{
    // Per user and folder; short enough for a socket path.
    const QByteArray key = QByteArray::number(::getuid()) + '\0' + strFolder.toUtf8();
    return QStringLiteral("quorvel-") +
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

QString CSingleCopy::AlreadyRunningText(bool bReached) const
{
    return bReached ? QString::fromUtf8(kAlreadyRunningShown).arg(QDir::toNativeSeparators(m_strFolder))
                    : QString::fromUtf8(kAlreadyRunningSilent).arg(QDir::toNativeSeparators(m_strFolder));
}

CSingleCopy::Outcome CSingleCopy::Claim()
{
    m_pLock = std::make_unique<QLockFile>(QDir(m_strFolder).filePath(QString::fromUtf8(kLockFileName)));
    // A running copy holds its lock for as long as it runs: only a lock whose copy is gone is
    // stale, whatever its age.
    m_pLock->setStaleLockTime(0);
    if (m_pLock->tryLock(0))
        return Outcome::First;
    if (m_pLock->error() != QLockFile::LockFailedError) {
        const QString why =
            QString::fromUtf8(m_pLock->error() == QLockFile::PermissionError ? kLockNoPermission : kLockUnknownError);
        const QString failed =
            QString::fromUtf8(kLockFileFailed).arg(QDir(m_strFolder).filePath(QString::fromUtf8(kLockFileName)), why);
        std::fputs(qPrintable(QString::fromUtf8(kErrorOutputLine).arg(failed)), stderr);
        m_pLock.reset();
        return Outcome::First;
    }

    bool bReached = false;
    for (int i = 0; i < kReachAttempts && !bReached; ++i) {
        QLocalSocket socket;
        socket.connectToServer(ServerName(m_strFolder));
        if (socket.waitForConnected(1000)) {
            socket.write(kShowRequest);
            bReached = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(1000);
        } else {
            // The first copy may be starting, or may just have ended: a freed lock is taken.
            if (m_pLock->tryLock(0))
                return Outcome::First;
            QThread::msleep(kReachPauseMs);
        }
    }
    std::fputs(qPrintable(QString::fromUtf8(kErrorOutputLine).arg(AlreadyRunningText(bReached))), stderr);
    return Outcome::AlreadyRunning;
}

void CSingleCopy::Listen(std::function<void()> onShow)
{
    m_onShow = std::move(onShow);
    const QString name = ServerName(m_strFolder);
    m_pServer = new QLocalServer(this);
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a copy that crashed: the lock says nobody else uses the name.
    QLocalServer::removeServer(name);
    if (!m_pServer->listen(name)) {
        const QString failed = QString::fromUtf8(kLaterCopiesCantReach).arg(m_pServer->errorString());
        std::fputs(qPrintable(QString::fromUtf8(kErrorOutputLine).arg(failed)), stderr);
        return;
    }
    connect(m_pServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* pSocket = m_pServer->nextPendingConnection()) {
            connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
            connect(pSocket, &QLocalSocket::readyRead, this, [this, pSocket] {
                const QByteArray request = pSocket->readAll();
                if (request.contains('\n') && m_onShow)
                    m_onShow();
                pSocket->disconnectFromServer();
            });
        }
    });
}

void BringWindowToFront(QWidget* pWindow)
{
    if (!pWindow)
        return;
    if (pWindow->isMinimized())
        pWindow->showNormal();
    pWindow->show();
    pWindow->raise();
    pWindow->activateWindow();
}

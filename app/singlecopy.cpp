#include "app/singlecopy.h"

#include <cstdio>
#include <utility>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QThread>

#include <unistd.h>

#include "resources/appresources.h"

namespace {

// A later copy's request: "show", a space and its activation token (may be empty), a newline. The
// running copy answers "raised", or "not-raised", a space and why, and a newline.
const QByteArray kShowRequest = QByteArrayLiteral("show");
const QByteArray kRaisedAnswer = QByteArrayLiteral("raised");
const QByteArray kNotRaisedAnswer = QByteArrayLiteral("not-raised");
// The running copy gives its window system this long to bring the window forward.
constexpr int kAnswerWaitMs = 4000;
constexpr qsizetype kLongestRequest = 4096;

// The token the launcher handed this start, when it is one word.
QByteArray ActivationToken()
{
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    for (char c : token)
        if (c <= ' ' || c == 127)
            return {};
    return token;
}

CSingleCopy::Answer ReadAnswer(QLocalSocket& socket)
{
    QByteArray line;
    QElapsedTimer waited;
    waited.start();
    while (!line.contains('\n') && waited.elapsed() < kAnswerWaitMs && socket.state() == QLocalSocket::ConnectedState) {
        if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(100))
            line += socket.readAll();
    }
    line += socket.readAll();
    CSingleCopy::Answer answer;
    answer.kind = CSingleCopy::Answer::Kind::NoWord;
    if (!line.contains('\n'))
        return answer;
    line.truncate(line.indexOf('\n'));
    if (line == kRaisedAnswer) {
        answer.kind = CSingleCopy::Answer::Kind::Raised;
    } else if (line.startsWith(kNotRaisedAnswer)) {
        answer.kind = CSingleCopy::Answer::Kind::NotRaised;
        answer.strWhyNot = QString::fromUtf8(line.mid(kNotRaisedAnswer.size()).trimmed());
    }
    return answer;
}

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

QString CSingleCopy::AlreadyRunningText(const Answer& answer) const
{
    const QString strFolder = QDir::toNativeSeparators(m_strFolder);
    switch (answer.kind) {
    case Answer::Kind::Raised: return QString::fromUtf8(kAlreadyRunningShown).arg(strFolder);
    case Answer::Kind::NotRaised: return QString::fromUtf8(kAlreadyRunningNotRaised).arg(strFolder, answer.strWhyNot);
    case Answer::Kind::NoWord: return QString::fromUtf8(kAlreadyRunningNoWord).arg(strFolder);
    case Answer::Kind::NotReached: break;
    }
    return QString::fromUtf8(kAlreadyRunningSilent).arg(strFolder);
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

    Answer answer;
    for (int i = 0; i < kReachAttempts && answer.kind == Answer::Kind::NotReached; ++i) {
        QLocalSocket socket;
        socket.connectToServer(ServerName(m_strFolder));
        if (socket.waitForConnected(1000)) {
            socket.write(kShowRequest + ' ' + ActivationToken() + '\n');
            if (socket.waitForBytesWritten(1000))
                answer = ReadAnswer(socket);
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
    std::fputs(qPrintable(QString::fromUtf8(kErrorOutputLine).arg(AlreadyRunningText(answer))), stderr);
    return Outcome::AlreadyRunning;
}

void CSingleCopy::Listen(ShowHandler onShow)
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
                QByteArray request = pSocket->property("request").toByteArray() + pSocket->readAll();
                if (!request.contains('\n')) {
                    // A request is one short line; anything longer is no later copy of ours.
                    if (request.size() > kLongestRequest)
                        pSocket->disconnectFromServer();
                    else
                        pSocket->setProperty("request", request);
                    return;
                }
                request.truncate(request.indexOf('\n'));
                disconnect(pSocket, &QLocalSocket::readyRead, this, nullptr);
                if (!request.startsWith(kShowRequest) || !m_onShow) {
                    pSocket->disconnectFromServer();
                    return;
                }
                const QString strToken = QString::fromUtf8(request.mid(kShowRequest.size()).trimmed());
                QPointer<QLocalSocket> guard(pSocket);
                m_onShow(strToken, [guard](bool bRaised, const QString& strWhyNot) {
                    if (!guard)
                        return;
                    QByteArray answer =
                        bRaised ? kRaisedAnswer : kNotRaisedAnswer + ' ' + strWhyNot.simplified().toUtf8();
                    guard->write(answer + '\n');
                    guard->flush();
                    guard->disconnectFromServer();
                });
            });
        }
    });
}

#include "app/singlecopy.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "app/startoptions.h"
#include "platform/messagebox.h"
#include "resources/appresources.h"
#include "resources/messages.h"
#include "startup/workfolder.h"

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
    QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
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

void PrintLine(const QString& strText)
{
    std::fputs(qPrintable(QString::fromUtf8(kErrorOutputLine).arg(strText)), stderr);
}

QString ErrnoText(int nErrno)
{
    return QString::fromLocal8Bit(std::strerror(nErrno));
}

// A folder that is the user's own and no one else's: a real folder (no link), owned by the user,
// with no rights for the group or others.
bool IsPrivateFolder(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
        (st.st_mode & 077) == 0;
}

// The text a lock file holds: the process, the program and the machine, for a person who looks.
QByteArray LockText()
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return QByteArray::number(static_cast<qint64>(::getpid())) + "\nquorvel\n" + QByteArray(host) + "\n";
}

// The lock this process holds, for exit(3): a platform plugin that lost its display ends the
// program through exit(1), past every destructor of main's, and the lock file must not outlive it.
std::string g_strHeldLock;
int g_nHeldLockFd = -1;
pid_t g_nHolder = 0;  // a child forked meanwhile inherits the hook, not the lock

void ReleaseLockAtExit()
{
    if (g_nHeldLockFd < 0 || ::getpid() != g_nHolder)
        return;
    ::unlink(g_strHeldLock.c_str());
    ::close(g_nHeldLockFd);
    g_nHeldLockFd = -1;
}

}  // namespace

CSingleCopy::CSingleCopy(const QString& strFolder, int nQuitAfterSeconds, QObject* pParent)
    : QObject(pParent), m_strFolder(QDir(strFolder).canonicalPath()), m_nQuitAfterSeconds(nQuitAfterSeconds)
{
    if (m_strFolder.isEmpty())
        m_strFolder = QDir(strFolder).absolutePath();
}

CSingleCopy::~CSingleCopy()
{
    if (m_pServer)
        m_pServer->close();
    if (m_nLockFd >= 0) {
        // Removed while still held: a start that opened the old file meanwhile sees that its lock
        // is on a file without a name and tries again.
        ::unlink(QFile::encodeName(m_strLockPath).constData());
        ::close(m_nLockFd);
        if (g_nHeldLockFd == m_nLockFd)
            g_nHeldLockFd = -1;
    }
}

QString CSingleCopy::SocketFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && IsPrivateFolder(runtime))
        return QFile::decodeName(runtime);
    // No runtime folder of the user's: one made for the purpose, which must be the user's alone
    // (a folder of that name made by someone else is not used).
    const QByteArray fallback = QFile::encodeName(QDir::tempPath()) + "/quorvel-" + QByteArray::number(::getuid());
    if (::mkdir(fallback.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    // The user's own folder with rights for others (a umask, a chmod) is made private again,
    // through the folder opened without following a link, so that nothing else is changed.
    if (const int fd = ::open(fallback.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_uid == ::getuid() && (st.st_mode & 077) != 0)
            ::fchmod(fd, 0700);
        ::close(fd);
    }
    return IsPrivateFolder(fallback) ? QFile::decodeName(fallback) : QString();
}

QString CSingleCopy::ServerName(const QString& strFolder)
{
    const QString strSockets = SocketFolder();
    if (strSockets.isEmpty())
        return {};
    // Per folder; short enough for a socket path.
    const QByteArray key = strFolder.toUtf8();
    return strSockets + QStringLiteral("/quorvel-") +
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

void CSingleCopy::ShowLater(const QString& strText)
{
    PrintLine(strText);
    QTimer::singleShot(0, this, [strText] { ShowMessageBox(nullptr, strText, kCaptionWarning, MsgIcon::Warning); });
}

CSingleCopy::Outcome CSingleCopy::Claim()
{
    m_strLockPath = QFile::decodeName(WorkFolder(QFile::encodeName(m_strFolder).toStdString()).LockFile().c_str());
    const QByteArray path = QFile::encodeName(m_strLockPath);
    auto unguarded = [this](int nErrno) {
        ShowLater(QString::fromUtf8(kLockFileFailed).arg(m_strLockPath, ErrnoText(nErrno)));
        return Outcome::First;
    };
    // Tries to take the lock: First, or AlreadyRunning when another process holds it.
    auto tryLock = [&](Outcome& outcome) -> bool {
        for (int nTries = 0; nTries < 10; ++nTries) {
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0) {
                outcome = unguarded(errno);
                return true;
            }
            // Another user's lock file is not taken, nor waited for: whoever holds it could keep
            // this copy out of the folder for good, or let it in beside a copy of theirs.
            struct stat owned {};
            if (::fstat(fd, &owned) == 0 && owned.st_uid != ::geteuid()) {
                ::close(fd);
                const QString text = QString::fromUtf8(kLockFileNotYours).arg(m_strLockPath);
                PrintLine(text);
                ShowStartBox(m_nQuitAfterSeconds, text);
                outcome = Outcome::NotTheUsersLock;
                return true;
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int err = errno;
                ::close(fd);
                if (err == EWOULDBLOCK || err == EINTR)
                    return false;
                outcome = unguarded(err);
                return true;
            }
            // The lock counts only on the file that still has the name: the copy that held it may
            // have removed it at its end after this open.
            struct stat held {
            }, named{};
            if (::fstat(fd, &held) != 0 || ::stat(path.constData(), &named) != 0 || held.st_dev != named.st_dev ||
                held.st_ino != named.st_ino) {
                ::close(fd);
                continue;
            }
            // The text is for people; the lock is the system's. Whatever stood there is replaced.
            const QByteArray text = LockText();
            if (::ftruncate(fd, 0) == 0) {
                [[maybe_unused]] const ssize_t nWritten =
                    ::pwrite(fd, text.constData(), static_cast<size_t>(text.size()), 0);
            }
            m_nLockFd = fd;
            static const bool bRegistered = std::atexit(ReleaseLockAtExit) == 0;
            if (bRegistered) {
                g_strHeldLock = path.toStdString();
                g_nHeldLockFd = fd;
                g_nHolder = ::getpid();
            }
            outcome = Outcome::First;
            return true;
        }
        outcome = unguarded(EAGAIN);
        return true;
    };
    Outcome outcome = Outcome::First;
    if (tryLock(outcome))
        return outcome;

    const QString name = ServerName(m_strFolder);
    Answer answer;
    for (int i = 0; i < kReachAttempts && answer.kind == Answer::Kind::NotReached; ++i) {
        QLocalSocket socket;
        if (!name.isEmpty())
            socket.connectToServer(name);
        if (!name.isEmpty() && socket.waitForConnected(1000)) {
            socket.write(kShowRequest + ' ' + ActivationToken() + '\n');
            if (socket.waitForBytesWritten(1000))
                answer = ReadAnswer(socket);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(1000);
            // Once reached, its answer (or its silence) is final.
            break;
        } else {
            if (tryLock(outcome))
                return outcome;
            QThread::msleep(kReachPauseMs);
        }
    }
    const QString text = AlreadyRunningText(answer);
    PrintLine(text);
    if (answer.kind == Answer::Kind::Raised)
        return Outcome::AlreadyRunning;
    // Started from the menu, the user would otherwise see nothing at all.
    ShowStartBox(m_nQuitAfterSeconds, text);
    return answer.kind == Answer::Kind::NotReached ? Outcome::NotAnswering : Outcome::AlreadyRunning;
}

void CSingleCopy::Listen(ShowHandler onShow)
{
    m_onShow = std::move(onShow);
    const QString name = ServerName(m_strFolder);
    if (name.isEmpty()) {
        ShowLater(QString::fromUtf8(kLaterCopiesCantReach)
                      .arg(QString::fromUtf8(kNoPrivateSocketFolder).arg(QDir::tempPath())));
        return;
    }
    m_pServer = new QLocalServer(this);
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a copy that crashed: the lock says nobody else uses the name.
    QLocalServer::removeServer(name);
    if (!m_pServer->listen(name)) {
        const int err = errno;
        ShowLater(
            QString::fromUtf8(kLaterCopiesCantReach)
                .arg(QString::fromUtf8(kCantListen).arg(name, err != 0 ? ErrnoText(err) : m_pServer->errorString())));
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

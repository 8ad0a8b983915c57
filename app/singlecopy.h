#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

class QLocalServer;


// One copy of Quorvel per working folder: two copies on one folder would each save their own
// clocks over the other's at the exit, and edit alarms.dat under each other's feet.
//
// The first copy holds a lock on a file in the folder (a lock of the system, which ends with the
// process that holds it, so whatever a crashed or foreign copy left in the file is taken over) and
// listens for the copies started after it on a socket in the user's own runtime folder; a later
// copy asks it to bring its main window to the front, says whether it did, and ends. Copies on
// other folders know nothing of each other.
class CSingleCopy : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,           // this copy runs
        AlreadyRunning,  // another copy runs on the folder and has shown itself
        NotAnswering,    // another copy holds the folder's lock but did not answer (said in a box)
        NotTheUsersLock  // the lock file belongs to another user: this copy doesn't run (said in a box)
    };
    // What the running copy answered a later one.
    struct Answer {
        enum class Kind {
            NotReached,  // it never answered
            Raised,      // its window came to the front
            NotRaised,   // it tried, and its window did not come to the front: strWhyNot
            NoWord,      // it took the request but said nothing of the outcome
        };
        Kind kind = Kind::NotReached;
        QString strWhyNot;
    };
    // Tells the later copy the outcome of its request.
    using Reply = std::function<void(bool bRaised, const QString& strWhyNot)>;
    // Runs for each later copy's request, with the activation token that copy was started with
    // (empty when none); calls reply once the outcome is known.
    using ShowHandler = std::function<void(const QString& strToken, Reply reply)>;

    // nQuitAfterSeconds: --quit-after's time, after which a box of Claim is closed (< 0: never).
    explicit CSingleCopy(const QString& strFolder, int nQuitAfterSeconds = -1, QObject* pParent = nullptr);
    ~CSingleCopy() override;

    // Takes the folder's lock, or asks the copy that holds it to come to the front, handing on
    // this start's XDG_ACTIVATION_TOKEN, and says what became of it (on stderr, and in a box when
    // the window did not come to the front). A folder in which no lock can be made (read-only, a
    // full disk) runs unguarded, which a box says once the program runs; a lock file of another
    // user's is refused (said in a box), whoever holds it.
    Outcome Claim();
    // Starts answering later copies. A socket that can't be made is said in a box.
    void Listen(ShowHandler onShow);

    // What the second copy says.
    QString AlreadyRunningText(const Answer& answer) const;
    // The local socket the copy on strFolder listens at: in $XDG_RUNTIME_DIR when it is the
    // user's own (0700), else in a folder of the user's that the program makes 0700 in the
    // system's temporary folder. Empty when neither is safe.
    static QString ServerName(const QString& strFolder);
    // The folder the sockets live in (the above), made when needed; empty when none is safe.
    static QString SocketFolder();

private:
    // A box shown once the message loop runs, so that it stands over the main window and
    // --quit-after can close it.
    void ShowLater(const QString& strText);

    QString m_strFolder;
    int m_nQuitAfterSeconds = -1;
    QString m_strLockPath;
    int m_nLockFd = -1;
    QLocalServer* m_pServer = nullptr;
    ShowHandler m_onShow;
};

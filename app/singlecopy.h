#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

inline constexpr const char* kLockFileName = "quorvel.lock";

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
        NotAnswering     // another copy holds the folder's lock but did not answer (said in a box)
    };

    // nQuitAfterSeconds: --quit-after's time, after which a box of Claim is closed (< 0: never).
    explicit CSingleCopy(QString strFolder, int nQuitAfterSeconds = -1, QObject* pParent = nullptr);
    ~CSingleCopy() override;

    // Takes the folder's lock, or asks the copy that holds it to come to the front. A folder in
    // which no lock can be made (read-only, a full disk) runs unguarded, which a box says once the
    // program runs.
    Outcome Claim();
    // Starts answering later copies: onShow runs for each one's request. A socket that can't be
    // made is said in a box.
    void Listen(std::function<void()> onShow);

    // What the second copy says (stderr, and a box when the running copy did not answer).
    QString AlreadyRunningText(bool bReached) const;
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
    std::function<void()> m_onShow;
};

// Shows a window that may be minimised or behind others, and gives it the focus.
void BringWindowToFront(QWidget* pWindow);

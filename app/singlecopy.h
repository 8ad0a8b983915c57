#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

class QLocalServer;
class QLockFile;

inline constexpr const char* kLockFileName = "quorvel.lock";

// One copy of Quorvel per working folder: two copies on one folder would each save their own
// clocks over the other's at the exit, and edit alarms.dat under each other's feet.
//
// The first copy holds a lock file in the folder (taken over when the copy that made it is gone)
// and listens for the copies started after it; a later copy asks it to bring its main window to
// the front and ends. Copies on other folders know nothing of each other.
class CSingleCopy : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,          // this copy runs
        AlreadyRunning  // another copy runs on the folder and has been asked to show itself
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

    explicit CSingleCopy(QString strFolder, QObject* pParent = nullptr);
    ~CSingleCopy() override;

    // Takes the folder's lock, or asks the copy that holds it to come to the front, handing on
    // this start's XDG_ACTIVATION_TOKEN, and says on stderr what became of it. A folder in which
    // no lock can be made (read-only) runs unguarded, with a note on stderr.
    Outcome Claim();
    // Starts answering later copies.
    void Listen(ShowHandler onShow);

    // What the second copy says on stderr.
    QString AlreadyRunningText(const Answer& answer) const;
    // The local socket the copy on strFolder listens at.
    static QString ServerName(const QString& strFolder);

private:
    QString m_strFolder;
    std::unique_ptr<QLockFile> m_pLock;
    QLocalServer* m_pServer = nullptr;
    ShowHandler m_onShow;
};

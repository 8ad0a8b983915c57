#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

class QLocalServer;
class QLockFile;
class QWidget;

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

    explicit CSingleCopy(QString strFolder, QObject* pParent = nullptr);
    ~CSingleCopy() override;

    // Takes the folder's lock, or asks the copy that holds it to come to the front. A folder in
    // which no lock can be made (read-only) runs unguarded, with a note on stderr.
    Outcome Claim();
    // Starts answering later copies: onShow runs for each one's request.
    void Listen(std::function<void()> onShow);

    // What the second copy says on stderr.
    QString AlreadyRunningText(bool bReached) const;
    // The local socket the copy on strFolder listens at.
    static QString ServerName(const QString& strFolder);

private:
    QString m_strFolder;
    std::unique_ptr<QLockFile> m_pLock;
    QLocalServer* m_pServer = nullptr;
    std::function<void()> m_onShow;
};

// Shows a window that may be minimised or behind others, and gives it the focus.
void BringWindowToFront(QWidget* pWindow);

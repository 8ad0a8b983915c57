#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

// Every message box of the program goes through ShowMessageBox. Texts are always shown as plain
// text: a city name or a fact from a data file is never read as markup. Texts and captions come
// from the caller.

enum class MsgIcon { None, Information, Warning, Question, Stop };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, OkSnooze };
enum class MsgResult { Ok, Cancel, Yes, No, Snooze };

// The "Snooze for" list of a box with OK and "Snooze": the lengths offered and the one chosen,
// which the box (or a responder) sets.
struct SnoozeChoice {
    QStringList lengths;
    int nChosen = 0;
};

// Ends an open box from elsewhere (an answer given in its desktop notification) with that answer.
class CBoxCloser : public QObject {
    Q_OBJECT
public:
    void Close(MsgResult answer)
    {
        if (m_answer)
            return;
        m_answer = answer;
        emit closeRequested();
    }
    // The answer given elsewhere; nothing while there is none.
    std::optional<MsgResult> Answer() const { return m_answer; }

signals:
    void closeRequested();

private:
    std::optional<MsgResult> m_answer;
};

struct MessageBoxRequest {
    QWidget* pOwner = nullptr;
    QString strText;
    QString strCaption;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    SnoozeChoice* pSnooze = nullptr;      // OkSnooze: the lengths, the choice to set
    const CBoxCloser* pCloser = nullptr;  // OkSnooze: may have been answered elsewhere meanwhile
};

// Shows a modal box and returns the button the user chose (Escape or closing the box answers
// Cancel, or No when the box has no Cancel button).
MsgResult ShowMessageBox(QWidget* pOwner, const QString& strText, const QString& strCaption, MsgIcon icon,
                         MsgButtons buttons = MsgButtons::Ok);

// A box with OK (the default, and Escape's answer) and "Snooze", and the list "Snooze for" of
// choice's lengths, starting at choice.nChosen and left at the one chosen. An answer given to
// closer while the box is open ends it with that answer. Held back, it answers Ok.
MsgResult ShowSnoozeBox(QWidget* pOwner, const QString& strText, const QString& strCaption, MsgIcon icon,
                        SnoozeChoice& choice, CBoxCloser* pCloser = nullptr);

// While the services (platform/services.h) hold a responder, no box is shown; the responder sees
// each request and answers it.
using MessageBoxResponder = std::function<MsgResult(const MessageBoxRequest&)>;

// Boxes held back while one of these lives: for work done where no one can answer, as at the end
// of a session. ShowMessageBox shows nothing and answers as closing the box would (Ok, Cancel, or
// No when there is no Cancel); Count() says how many boxes were held back meanwhile.
class CHeldBackBoxes {
public:
    CHeldBackBoxes();
    ~CHeldBackBoxes();
    CHeldBackBoxes(const CHeldBackBoxes&) = delete;
    CHeldBackBoxes& operator=(const CHeldBackBoxes&) = delete;
    int Count() const;

private:
    int m_nBefore = 0;
};

// The "standard beep" of the window system.
void StandardBeep();

// The least width of a box whose caption must show whole in its title bar.
int MessageBoxWidthForCaption(const QString& strCaption);

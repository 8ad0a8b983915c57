#pragma once

#include <functional>

#include <QString>

class QWidget;

// Every message box of the program goes through ShowMessageBox. Texts are always shown as plain
// text: a city name or a fact from a data file is never read as markup. Texts and captions come
// from the caller.

enum class MsgIcon { None, Information, Warning, Question, Stop };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    QWidget* pOwner = nullptr;
    QString strText;
    QString strCaption;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

// Shows a modal box and returns the button the user chose (Escape or closing the box answers
// Cancel, or No when the box has no Cancel button).
MsgResult ShowMessageBox(QWidget* pOwner, const QString& strText, const QString& strCaption, MsgIcon icon,
                         MsgButtons buttons = MsgButtons::Ok);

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

#pragma once

#include <functional>

#include <QString>

#include "resources/messages.h"

class QWidget;

// Every message box of the program goes through ShowMessageBox. Texts are always shown as plain
// text: a city name or a fact from a data file is never read as markup. The captions (kAppTitle,
// kCaptionWarning, ...) are in resources/messages.h.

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

// Test seam: while a responder is installed, no box is shown; the responder sees each request
// and answers it. An empty function restores the real boxes.
using MessageBoxResponder = std::function<MsgResult(const MessageBoxRequest&)>;
void SetMessageBoxResponder(MessageBoxResponder responder);

// The "standard beep" of the window system.
void StandardBeep();

// The least width of a box whose caption must show whole in its title bar.
int MessageBoxWidthForCaption(const QString& strCaption);

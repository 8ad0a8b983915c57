/*
 * Asks the user a question or tells them something, and returns which button answered.
 * ShowMessageBox has three sources for the answer, tried in order: a fixed one while any
 * CHeldBackBoxes lives, then the services' responder, then a real modal box. The two counters
 * below link the CHeldBackBoxes objects to ShowMessageBox.
 */
#include "platform/messagebox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include "platform/fonts.h"
#include "platform/services.h"

namespace {

// A count, not a flag, so boxes stay held back until the outermost of nested objects is gone.
int g_nHoldingBack = 0;  // live CHeldBackBoxes
// Never reset: each object subtracts the value it found when made. One made at 3 reports 2 once
// the total is 5, including boxes held back under an object nested in it.
int g_nHeldBack = 0;     // boxes held back so far

QMessageBox::Icon ToQtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Stop: return QMessageBox::Critical;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

int MessageBoxWidthForCaption(const QString& strCaption)
{
    // The window manager's title font is not known here: the application's font in bold, with
    // room for the frame's icon and three buttons beside the title.
    QFont title = QApplication::font();
    title.setBold(true);
    constexpr int kTitleBarControls = 150;
    return QFontMetrics(title).horizontalAdvance(strCaption) + kTitleBarControls;
}

CHeldBackBoxes::CHeldBackBoxes() : m_nBefore(g_nHeldBack)
{
    ++g_nHoldingBack;
}

CHeldBackBoxes::~CHeldBackBoxes()
{
    --g_nHoldingBack;
}

int CHeldBackBoxes::Count() const
{
    return g_nHeldBack - m_nBefore;
}

MsgResult ShowMessageBox(QWidget* pOwner, const QString& strText, const QString& strCaption, MsgIcon icon,
                         MsgButtons buttons)
{
    if (g_nHoldingBack > 0) {
        ++g_nHeldBack;
        // The same answers that Escape gives in a real box: Ok, No or Cancel, by the button set.
        switch (buttons) {
        case MsgButtons::Ok: return MsgResult::Ok;
        case MsgButtons::YesNo: return MsgResult::No;
        case MsgButtons::OkCancel:
        case MsgButtons::YesNoCancel: break;
        }
        return MsgResult::Cancel;
    }
    if (const auto responder = Services().messageBox) {
        MessageBoxRequest request;
        request.pOwner = pOwner;
        request.strText = strText;
        request.strCaption = strCaption;
        request.icon = icon;
        request.buttons = buttons;
        return responder(request);
    }

    QMessageBox box(ToQtIcon(icon), strCaption, strText, QMessageBox::NoButton, pOwner);
    // Without this Qt guesses the format, and text that looks like markup would be rendered as
    // such.
    box.setTextFormat(Qt::PlainText);
    ApplyDialogColors(&box);
    // A box sized to a short text would cut its own caption (the alarm's carries date and time).
    if (auto* pGrid = qobject_cast<QGridLayout*>(box.layout()))
        pGrid->addItem(new QSpacerItem(MessageBoxWidthForCaption(strCaption), 0, QSizePolicy::Fixed), pGrid->rowCount(),
                       0, 1, pGrid->columnCount());
    // A button the set lacks stays null, and the choices below depend on that.
    QPushButton* pOk = nullptr;
    QPushButton* pCancel = nullptr;
    QPushButton* pYes = nullptr;
    QPushButton* pNo = nullptr;
    switch (buttons) {
    case MsgButtons::Ok: pOk = box.addButton(QMessageBox::Ok); break;
    case MsgButtons::OkCancel:
        pOk = box.addButton(QMessageBox::Ok);
        pCancel = box.addButton(QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        pYes = box.addButton(QMessageBox::Yes);
        pNo = box.addButton(QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        pYes = box.addButton(QMessageBox::Yes);
        pNo = box.addButton(QMessageBox::No);
        pCancel = box.addButton(QMessageBox::Cancel);
        break;
    }
    // Escape and closing the window take Cancel if present, else No, else the lone Ok.
    if (pCancel)
        box.setEscapeButton(pCancel);
    else if (pNo)
        box.setEscapeButton(pNo);
    else
        box.setEscapeButton(pOk);
    // Every set has either Ok or Yes, so Enter always has a button to press.
    box.setDefaultButton(pOk ? pOk : pYes);
    // Runs an event loop of its own: timers and other events are still handled before this
    // returns.
    box.exec();

    const auto* pClicked = box.clickedButton();
    // The null check matters when no button was clicked: in a Yes/No box both pointers would be
    // null and compare equal, giving Ok.
    if (pClicked == pOk && pOk)
        return MsgResult::Ok;
    if (pClicked == pYes && pYes)
        return MsgResult::Yes;
    if (pClicked == pNo && pNo)
        return MsgResult::No;
    // Reached for Cancel itself and when no button was recorded; both count as backing out.
    if (pCancel)
        return MsgResult::Cancel;
    return pNo ? MsgResult::No : MsgResult::Ok;
}

void StandardBeep()
{
    QApplication::beep();
}

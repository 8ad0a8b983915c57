/*
 * Shows modal message boxes and turns the button pressed into a MsgResult; a second form adds a
 * Snooze button with a list of lengths. Both take the same path: while a CHeldBackBoxes is alive
 * they count the box and answer at once, next a responder held by the services may answer, and
 * only then is a real QMessageBox built and run. The two counters shared by these functions are
 * plain integers, so boxes and holders belong on one thread.
 */
#include "platform/messagebox.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include "platform/fonts.h"
#include "platform/services.h"

namespace {

// A count rather than a flag, so that holders can be nested: boxes appear again when the last one
// is gone.
int g_nHoldingBack = 0;  // live CHeldBackBoxes
// Only grows; a holder finds its own share by subtracting the value at its start.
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
    // A caption 200 pixels wide in bold asks for a box of 350.
    return QFontMetrics(title).horizontalAdvance(strCaption) + kTitleBarControls;
}

// With an outer holder made at 0, two boxes held back, an inner one made at 2 and one more box,
// the inner counts 1 and the outer 3.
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
    // Tested before the responder, so a box held back doesn't reach that either.
    if (g_nHoldingBack > 0) {
        ++g_nHeldBack;
        // The answer is the one that Escape would give in the real box: Cancel where there is one,
        // else No, else Ok.
        switch (buttons) {
        case MsgButtons::Ok:
        case MsgButtons::OkSnooze: return MsgResult::Ok;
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
    // By default Qt guesses whether a text is rich text; a message with angle brackets could then
    // lose parts of itself.
    box.setTextFormat(Qt::PlainText);
    ApplyDialogColors(&box);
    // A box sized to a short text would cut its own caption (the alarm's carries date and time).
    if (auto* pGrid = qobject_cast<QGridLayout*>(box.layout()))
        pGrid->addItem(new QSpacerItem(MessageBoxWidthForCaption(strCaption), 0, QSizePolicy::Fixed), pGrid->rowCount(),
                       0, 1, pGrid->columnCount());
    QPushButton* pOk = nullptr;
    QPushButton* pCancel = nullptr;
    QPushButton* pYes = nullptr;
    QPushButton* pNo = nullptr;
    switch (buttons) {
    case MsgButtons::Ok:
    // OkSnooze gets a plain OK here; the snooze button and its list come from ShowSnoozeBox.
    case MsgButtons::OkSnooze: pOk = box.addButton(QMessageBox::Ok); break;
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
    // The escape button is what the Escape key and closing the window stand for, so dismissing the
    // box picks the most cautious answer it offers.
    if (pCancel)
        box.setEscapeButton(pCancel);
    else if (pNo)
        box.setEscapeButton(pNo);
    else
        box.setEscapeButton(pOk);
    box.setDefaultButton(pOk ? pOk : pYes);
    box.exec();

    const auto* pClicked = box.clickedButton();
    // The second test matters: without a clicked button pClicked is null and would equal the
    // pointer of a button this box doesn't have.
    if (pClicked == pOk && pOk)
        return MsgResult::Ok;
    if (pClicked == pYes && pYes)
        return MsgResult::Yes;
    if (pClicked == pNo && pNo)
        return MsgResult::No;
    // Reached by a click on Cancel and also when no button was clicked; the latter gives Cancel,
    // No or Ok, in that order of preference.
    if (pCancel)
        return MsgResult::Cancel;
    return pNo ? MsgResult::No : MsgResult::Ok;
}

// The choice goes both ways: its lengths and chosen index fill the list, and the index is written
// back when the box closes. A box held back leaves it untouched.
MsgResult ShowSnoozeBox(QWidget* pOwner, const QString& strText, const QString& strCaption, MsgIcon icon,
                        SnoozeChoice& choice, CBoxCloser* pCloser)
{
    if (g_nHoldingBack > 0) {
        ++g_nHeldBack;
        return MsgResult::Ok;
    }
    if (const auto responder = Services().messageBox) {
        MessageBoxRequest request;
        request.pOwner = pOwner;
        request.strText = strText;
        request.strCaption = strCaption;
        request.icon = icon;
        request.buttons = MsgButtons::OkSnooze;
        request.pSnooze = &choice;
        request.pCloser = pCloser;
        const MsgResult answer = responder(request);
        // An answer given through the closer wins over the responder's, as it does over the
        // buttons of the real box below.
        return pCloser && pCloser->Answer() ? *pCloser->Answer() : answer;
    }

    QMessageBox box(ToQtIcon(icon), strCaption, strText, QMessageBox::NoButton, pOwner);
    box.setTextFormat(Qt::PlainText);
    ApplyDialogColors(&box);
    QPushButton* pOk = box.addButton(QMessageBox::Ok);
    QPushButton* pSnooze = box.addButton(QObject::tr("&Snooze"), QMessageBox::ActionRole);
    pSnooze->setAccessibleName(QStringLiteral("Snooze"));
    // Closing the box without a choice means OK, so a snooze is set only by its own button.
    box.setEscapeButton(pOk);
    box.setDefaultButton(pOk);
    auto* pLengths = new QComboBox(&box);
    pLengths->addItems(choice.lengths);
    pLengths->setCurrentIndex(choice.nChosen);
    pLengths->setAccessibleName(QStringLiteral("Snooze for"));
    auto* pLabel = new QLabel(QObject::tr("Snooze &for"), &box);
    // Makes the label's mnemonic move the focus to the list.
    pLabel->setBuddy(pLengths);
    if (auto* pGrid = qobject_cast<QGridLayout*>(box.layout())) {
        auto* pRow = new QHBoxLayout;
        pRow->addStretch(1);
        pRow->addWidget(pLabel);
        pRow->addWidget(pLengths);
        // Above the buttons, which the box keeps in its last row.
        const int nButtonsRow = pGrid->rowCount() - 1;
        QLayoutItem* pButtons = nullptr;
        // A grid layout can't insert a row, so the button box is taken out and added again below
        // the new one. It is known by lying in the last row across all columns. With the buttons
        // in row 2 of 3, the lengths go to row 3, the buttons to row 4 and the spacer to row 5, as
        // the emptied row still counts. The search must stop after takeAt, which shifts the
        // remaining indices.
        for (int i = 0; i < pGrid->count(); ++i) {
            int nRow = 0;
            int nColumn = 0;
            int nRows = 0;
            int nColumns = 0;
            pGrid->getItemPosition(i, &nRow, &nColumn, &nRows, &nColumns);
            if (nRow == nButtonsRow && nColumns == pGrid->columnCount()) {
                pButtons = pGrid->takeAt(i);
                break;
            }
        }
        pGrid->addLayout(pRow, pGrid->rowCount(), 0, 1, pGrid->columnCount());
        if (pButtons)
            pGrid->addItem(pButtons, pGrid->rowCount(), 0, 1, pGrid->columnCount());
        pGrid->addItem(new QSpacerItem(MessageBoxWidthForCaption(strCaption), 0, QSizePolicy::Fixed), pGrid->rowCount(),
                       0, 1, pGrid->columnCount());
    }
    // With the box as context the connection ends with it, so the captured reference can't outlive
    // the box. done(0) leaves exec without a clicked button.
    if (pCloser)
        QObject::connect(pCloser, &CBoxCloser::closeRequested, &box, [&box] { box.done(0); });
    box.exec();
    // Stored whichever way the box closed, after OK too; with an empty list of lengths the index
    // is -1.
    choice.nChosen = pLengths->currentIndex();
    // Asked before the buttons: a box shut by the closer has no clicked button and would otherwise
    // count as OK.
    if (pCloser && pCloser->Answer())
        return *pCloser->Answer();
    return box.clickedButton() == pSnooze ? MsgResult::Snooze : MsgResult::Ok;
}

void StandardBeep()
{
    QApplication::beep();
}

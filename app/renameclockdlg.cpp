#include "app/renameclockdlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ddx.h"
#include "resources/dlg_renameclock.h"
#include "resources/platformtexts.h"

CRenameClockDlg::CRenameClockDlg(QWidget* parent) : QDialog(parent)
{
    // Creates the controls, so the lookups below must come after it.
    BuildDialog(this, DlgRenameClock());
    m_pEdit = Control<QLineEdit>(this, IdRenameClock::AltName);
    auto* pFirst = Control<QRadioButton>(this, IdRenameClock::UseCityName);
    m_pChoice = pFirst ? pFirst->group() : nullptr;
    connect(Control<QPushButton>(this, CtlId::Ok), &QPushButton::clicked, this, &CRenameClockDlg::accept);
    connect(Control<QPushButton>(this, CtlId::Cancel), &QPushButton::clicked, this, &CRenameClockDlg::reject);
}

void CRenameClockDlg::showEvent(QShowEvent* pEvent)
{
    // Filled at the first show only; showing the dialog again keeps what the user has entered.
    if (!m_bInitialized) {
        m_bInitialized = true;
        PutFields();
    }
    QDialog::showEvent(pEvent);
}

void CRenameClockDlg::PutFields()
{
    m_pEdit->setText(m_strAltName);
    const int ids[2] = {IdRenameClock::UseCityName, IdRenameClock::UseAltName};
    // An exclusive group refuses to uncheck its checked button. With it off, a choice of -1
    // matches neither 0 nor 1 and leaves both buttons clear.
    m_pChoice->setExclusive(false);
    for (int i = 0; i < 2; ++i)
        Control<QRadioButton>(this, ids[i])->setChecked(m_nNameChoice == i);
    m_pChoice->setExclusive(true);
}

void CRenameClockDlg::keyPressEvent(QKeyEvent* pEvent)
{
    // The two choices stand side by side, and Qt's buttons go only towards a button that lies
    // the way of the arrow: Down and Up go on to the other choice as Right and Left do, and the
    // choice goes with the focus when one was made.
    auto* pFrom = qobject_cast<QAbstractButton*>(focusWidget());
    const int nKey = pEvent->key();
    if (m_pChoice && pFrom && m_pChoice->buttons().contains(pFrom) && pEvent->modifiers() == Qt::NoModifier &&
        (nKey == Qt::Key_Down || nKey == Qt::Key_Up)) {
        const QList<QAbstractButton*> buttons = m_pChoice->buttons();
        const qsizetype nCount = buttons.size();
        const qsizetype nFrom = buttons.indexOf(pFrom);
        QAbstractButton* pTo = buttons[(nFrom + (nKey == Qt::Key_Down ? 1 : nCount - 1)) % nCount];
        pTo->setFocus(Qt::TabFocusReason);
        if (pFrom->isChecked())
            pTo->click();
        return;
    }
    QDialog::keyPressEvent(pEvent);
}

void CRenameClockDlg::accept()
{
    // The clock's own name comes back as it is, whatever its length (a clock file may hold one
    // that fills its field); only a name typed anew is held to the limit.
    const QString text = m_pEdit->text();
    const std::optional<QString> name =
        text == m_strAltName ? std::optional<QString>(text) : DdxText(this, m_pEdit, kMaxAltName, DataExchangeTexts());
    if (!name)
        return;
    m_strAltName = *name;
    m_nNameChoice = static_cast<qint16>(CheckedChoice());
    QDialog::accept();
}

int CRenameClockDlg::CheckedChoice() const
{
    const int nChecked = m_pChoice->checkedId();
    return nChecked == IdRenameClock::UseCityName ? 0 : nChecked == IdRenameClock::UseAltName ? 1 : -1;
}

bool CRenameClockDlg::HasUnsavedEdits() const
{
    return m_bInitialized && (m_pEdit->text() != m_strAltName || CheckedChoice() != m_nNameChoice);
}

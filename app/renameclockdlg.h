#pragma once

#include <QDialog>
#include <QString>
#include <QtGlobal>

#include "platform/unsavededits.h"

class QButtonGroup;
class QKeyEvent;
class QLineEdit;

// Rename Clock, dialog 108: the clock's alternative name and whether its titles use it.
// A name typed but not confirmed with OK is not saved when the session ends (no one chose it):
// the dialog is named among those whose edits were lost.
class CRenameClockDlg : public QDialog, public IUnsavedEdits {
    Q_OBJECT
public:
    explicit CRenameClockDlg(QWidget* parent);

    QString m_strAltName;       // at most 29 characters when typed anew
    qint16 m_nNameChoice = -1;  // 0 "Use city/country name", 1 "Use alternative name", -1 none

    static constexpr int kMaxAltName = 29;

    // The fields differ from what the dialog was opened with.
    bool HasUnsavedEdits() const override;
    // Never saves: only OK gives the clock a new name. False while there are edits.
    bool SaveUnsavedEdits() override { return !HasUnsavedEdits(); }

public slots:
    // The fields are read back only when the data exchange accepts them; otherwise the dialog
    // stays open with the refused field focused.
    void accept() override;

protected:
    void showEvent(QShowEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void PutFields();
    int CheckedChoice() const;  // as m_nNameChoice

    QLineEdit* m_pEdit = nullptr;
    QButtonGroup* m_pChoice = nullptr;
    bool m_bInitialized = false;
};

#pragma once

#include <QDialog>
#include <QString>
#include <QtGlobal>

class QButtonGroup;
class QKeyEvent;
class QLineEdit;

// Rename Clock, dialog 108: the clock's alternative name and whether its titles use it.
class CRenameClockDlg : public QDialog {
    Q_OBJECT
public:
    explicit CRenameClockDlg(QWidget* parent);

    QString m_strAltName;       // at most 29 characters when typed anew
    qint16 m_nNameChoice = -1;  // 0 "Use city/country name", 1 "Use alternative name", -1 none

    static constexpr int kMaxAltName = 29;

public slots:
    // The fields are read back only when the data exchange accepts them; otherwise the dialog
    // stays open with the refused field focused.
    void accept() override;

protected:
    void showEvent(QShowEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void PutFields();

    QLineEdit* m_pEdit = nullptr;
    QButtonGroup* m_pChoice = nullptr;
    bool m_bInitialized = false;
};

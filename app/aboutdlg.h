#pragma once

#include <QDialog>

// About Quorvel (dialog 100): the program icon, the version and a Close button.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* pParent = nullptr);
};

#pragma once

#include <cstdint>

#include <QDialog>

class ClockList;
class QListWidget;

// Choose Clocks to be Displayed: up to six of the open clocks for the small display. On OK the
// chosen clocks are shown in the small display and no other clock is; more than six are refused.
class CChooseClocksDlg : public QDialog {
    Q_OBJECT
public:
    CChooseClocksDlg(ClockList& clocks, QWidget* pParent = nullptr);

    std::int16_t m_nSelected = 0;

    void accept() override;

private:
    ClockList& m_clocks;
    QListWidget* m_pList = nullptr;
};

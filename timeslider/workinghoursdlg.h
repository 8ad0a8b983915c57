#pragma once

#include <string>

#include <QDialog>

class QCheckBox;
class QLabel;
class QSpinBox;
class SettingsStore;

// Working Hours: the hours of every clock's city, and of the active clock's city when it has
// hours of its own. OK writes them to the settings; Cancel leaves them.
class CWorkingHoursDlg : public QDialog {
    Q_OBJECT
public:
    // strCity: the active clock's city, empty without one (then only the default hours show).
    CWorkingHoursDlg(SettingsStore& settings, std::string strCity, QWidget* pParent = nullptr);

    QSpinBox* DefaultStart() const { return m_pDefaultStart; }
    QSpinBox* DefaultEnd() const { return m_pDefaultEnd; }
    QCheckBox* OwnHours() const { return m_pOwn; }
    QSpinBox* OwnStart() const { return m_pOwnStart; }
    QSpinBox* OwnEnd() const { return m_pOwnEnd; }
    QLabel* ReasonLabel() const { return m_pReason; }

    // OK: refused, with the reason shown, while hours end before they begin.
    void accept() override;

private:
    SettingsStore& m_settings;
    std::string m_strCity;
    QSpinBox* m_pDefaultStart = nullptr;
    QSpinBox* m_pDefaultEnd = nullptr;
    QCheckBox* m_pOwn = nullptr;
    QSpinBox* m_pOwnStart = nullptr;
    QSpinBox* m_pOwnEnd = nullptr;
    QLabel* m_pReason = nullptr;
};

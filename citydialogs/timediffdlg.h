#pragma once

#include <string>

#include <QDialog>
#include <QString>
#include <QtGlobal>

class ClockList;
class WorkFolder;
class CComparisonStrip;
class CRowLabel;
class QLineEdit;
class QTimer;

// The Time Difference dialog: two cities side by side with their times and dates,
// the sentence that states their difference and a strip of 24 hours that lines them up.
// The caller names the two cities (SetCities) before showing it, and reads nothing back.
class CTimeDiffDlg : public QDialog {
    Q_OBJECT
public:
    CTimeDiffDlg(ClockList& clocks, const WorkFolder& folder, QWidget* parent);
    ~CTimeDiffDlg() override;

    // The two cities by their names as the records hold them: a name that isn't UTF-8 shows with
    // replacement characters, and only its bytes find its record again.
    void SetCities(const std::string& strCity1, const std::string& strCity2);
    // What the two city edits show: the names given, then "City, Country" once looked up.
    const QString& City1() const { return m_strCity1; }
    const QString& City2() const { return m_strCity2; }

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    QString m_strCity1;  // a bare city name before initialisation, then "City, Country"
    QString m_strCity2;
    std::string m_strCity1Bytes;  // the record's bytes of m_strCity1, or empty
    std::string m_strCity2Bytes;
    QString m_strDifference;
    QString m_strTime1;
    QString m_strTime2;
    QString m_strDate1;
    QString m_strDate2;
    qint32 m_lOffset1 = 0;  // seconds, west-positive, daylight saving included
    qint32 m_lOffset2 = 0;

    // Runs once, when the dialog is first shown: looks both cities up, shows their names, the
    // sentence and the strip, and starts timer 20.
    void OnInitDialog();
    // Timer 20: the times and dates of both cities.
    void RefreshTimes();
    void SwitchCities();
    // Browse Cities for the first (nCity 1) or the second city (2), through the city picker.
    void BrowseCity(int nCity);

    static constexpr int kTimerInterval = 1000;  // timer 20

    // What the strip and its row labels show, as read by a screen reader.
    QString StripText() const;
    // The sentence and the strip from the two offsets, then the texts into the edits.
    void ShowDifference();
    void PutTexts();
    void GetTexts();

    ClockList& m_clocks;
    const WorkFolder& m_folder;   // where its files are
    QLineEdit* m_pEdits[7] = {};  // in the order of the seven texts
    CRowLabel* m_pLabel1 = nullptr;
    CRowLabel* m_pLabel2 = nullptr;
    CComparisonStrip* m_pStrip = nullptr;
    QTimer* m_pTimer = nullptr;
    bool m_bInitialized = false;
};

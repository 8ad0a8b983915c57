#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <QDialog>
#include <QString>
#include <QtGlobal>

class ClockList;
class WorkFolder;
class CSimpleComboBox;
class QCheckBox;
class QGroupBox;
class QTimer;
class CCityPreview;
class CityInfo;

// The city picker, "Select a City": the countries and cities of cityinfo.dat, a
// preview of the highlighted city's time refreshed every second, its facts on request. Run on a
// fresh object each time; the results are read only after OK.
class CSelectCityDlg : public QDialog {
    Q_OBJECT
public:
    // The clock list gives the base offset and the clocks that the offsets of the cities depend
    // on; it is read, never changed.
    CSelectCityDlg(ClockList& clocks, const WorkFolder& folder, QWidget* parent);
    ~CSelectCityDlg() override;

    // Results, written only by OK.
    QString m_strCity;     // the chosen city, as the city list shows it
    QString m_strCountry;  // the country of the first record of that name
    // The same two as the record holds them: a name that isn't UTF-8 is shown with a replacement
    // character, and these keep its bytes for lookups and for new records.
    std::string m_strCityBytes;
    std::string m_strCountryBytes;
    qint16 m_nHours = 0;    // its offset now, west-positive, daylight saving included
    qint16 m_nMinutes = 0;  // same sign as the hours
    // State of "Start Clock on Exit": off at construction (the box opens empty), read back on OK.
    bool m_bStartClock = false;

    // Every city of strCountry (compared byte for byte), or of all countries for " All
    // countries"; selects the first and previews it.
    void FillCityList(const QString& strCountry);

    // The three texts the preview shows now (blank-padded as painted); empty before the first.
    QStringList PreviewTexts() const;

    CSimpleComboBox* CityList() const { return m_cbCity; }
    CSimpleComboBox* CountryList() const { return m_cbCountry; }

    static constexpr int kTimerInterval = 1000;  // timer 50

public slots:
    void accept() override;  // OK

private:
    // Both lists from one reading of cityinfo.dat: " All countries" and every city.
    void FillBothLists();
    // Timer 50: the preview of the highlighted city at the wall clock's time now.
    void DrawPreview();
    void FillCountryList(const std::vector<CityInfo>& cities);
    void FillCityList(const QString& strCountry, const std::vector<CityInfo>& cities);
    void OnCountryChange();
    void OnFacts();

    ClockList& m_clocks;
    const WorkFolder& m_folder;  // where its files are
    QCheckBox* m_btnStartClock = nullptr;
    CSimpleComboBox* m_cbCountry = nullptr;
    CSimpleComboBox* m_cbCity = nullptr;
    QGroupBox* m_pPreviewBox = nullptr;
    CCityPreview* m_pPreview = nullptr;
    QTimer* m_pTimer = nullptr;  // timer 50
    // The bytes of a name as the lists show it (the first record's, where two show alike).
    std::string BytesOf(const QString& strShown, const std::unordered_map<std::string, std::string>& bytes) const;

    QString m_strListedCountry;                                   // the country whose cities the city list holds
    std::unordered_map<std::string, std::string> m_cityBytes;     // shown name (UTF-8) -> record bytes
    std::unordered_map<std::string, std::string> m_countryBytes;  // the same for the countries
    bool m_bFilling = false;                                      // the lists are being filled: no selection events
};

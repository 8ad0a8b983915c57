#include "citydialogs/selectcitydlg.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <unordered_set>

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include "citydialogs/cityfacts.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "platform/recordtext.h"
#include "platform/simplecombo.h"
#include "resources/dlg_selectcity.h"
#include "resources/messages.h"
#include "startup/workfolder.h"
#include "timemodel/citydatabase.h"
#include "timemodel/citydb.h"
#include "timemodel/clocklist.h"
#include "timemodel/fieldtext.h"
#include "timemodel/localtime.h"

namespace {

const QString kAllCountries = QString::fromUtf8(kAllCountriesItem);

// The preview's bands inside the preview box, in pixels: [top, bottom).
struct PreviewBand {
    int nTop;
    int nBottom;
    const char* pPattern;
};
constexpr PreviewBand kPreviewBands[3] = {
    {20, 35, kPreviewTimeFormat},
    {42, 60, kPreviewDayFormat},
    {65, 85, kPreviewDateFormat},
};

const QColor kPreviewText(127, 0, 0);

}  // namespace

// Paints the preview over the whole client area of the preview box, after the box has drawn its
// frame. The texts are computed by DrawPreview; painting only shows them again.
class CCityPreview : public QWidget {
public:
    explicit CCityPreview(QWidget* pBox) : QWidget(pBox)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(pBox->rect());
    }

    void SetTexts(const QStringList& texts)
    {
        m_texts = texts;
        update();
    }
    const QStringList& Texts() const { return m_texts; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_texts.size() != 3)
            return;
        QPainter painter(this);
        const QFontMetrics fm(font());
        const QColor back = DialogGround(palette());
        const QColor text = ReadableTextColor(kPreviewText, back);
        for (int i = 0; i < 3; ++i) {
            const PreviewBand& band = kPreviewBands[i];
            // A single line centred across the box's width and within its band; the opaque
            // background covers the text's own cell, blanks included.
            const int cx = fm.horizontalAdvance(m_texts[i]);
            const int cy = fm.height();
            const QRect rc((width() - cx) / 2, band.nTop + (band.nBottom - band.nTop - cy) / 2, cx, cy);
            painter.fillRect(rc, back);
            painter.setPen(text);
            painter.drawText(rc, Qt::AlignCenter | Qt::TextSingleLine, m_texts[i]);
        }
    }

private:
    QStringList m_texts;
};

CSelectCityDlg::CSelectCityDlg(ClockList& clocks, const WorkFolder& folder, QWidget* parent)
    : QDialog(parent), m_clocks(clocks), m_folder(folder)
{
    BuildDialog(this, DlgSelectCity());
    m_btnStartClock = Control<QCheckBox>(this, IdSelectCity::StartClock);
    m_cbCountry = Control<CSimpleComboBox>(this, IdSelectCity::CountryList);
    m_cbCity = Control<CSimpleComboBox>(this, IdSelectCity::CityList);
    m_pPreviewBox = Control<QGroupBox>(this, IdSelectCity::Preview);
    m_pPreview = new CCityPreview(m_pPreviewBox);
    m_pPreviewBox->setAccessibleName(QString::fromUtf8(kPreviewName));
    // The long labels above the boxes say how to use them; the names say which box is which.
    const struct {
        CSimpleComboBox* pBox;
        const char* pEdit;
        const char* pList;
    } boxes[] = {{m_cbCity, kCityEditName, kCityListName}, {m_cbCountry, kCountryEditName, kCountryListName}};
    for (const auto& box : boxes) {
        const QString strHow = box.pBox->accessibleName();
        box.pBox->setAccessibleName(QString::fromUtf8(box.pEdit));
        box.pBox->Edit()->setAccessibleName(QString::fromUtf8(box.pEdit));
        box.pBox->Edit()->setAccessibleDescription(strHow);
        box.pBox->List()->setAccessibleName(QString::fromUtf8(box.pList));
    }
    m_cbCity->SetEditHScroll(true);
    m_cbCountry->SetEditHScroll(false);

    connect(m_cbCountry, &CSimpleComboBox::SelChange, this, [this](int nRow) {
        if (nRow >= 0 && !m_bFilling)
            OnCountryChange();
    });
    connect(m_cbCity, &CSimpleComboBox::SelChange, this, [this](int) {
        if (!m_bFilling)
            DrawPreview();
    });
    connect(Control<QPushButton>(this, IdSelectCity::Facts), &QPushButton::clicked, this, &CSelectCityDlg::OnFacts);
    connect(Control<QPushButton>(this, CtlId::Ok), &QPushButton::clicked, this, &CSelectCityDlg::accept);
    connect(Control<QPushButton>(this, CtlId::Cancel), &QPushButton::clicked, this, &CSelectCityDlg::reject);
    ConnectHelpButton(this);

    // Initialisation: the box opens empty, the lists hold the whole database with " All
    // countries" and the alphabetically first city selected, and the preview runs.
    m_btnStartClock->setChecked(m_bStartClock);
    FillBothLists();
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kTimerInterval);
    connect(m_pTimer, &QTimer::timeout, this, &CSelectCityDlg::DrawPreview);
    m_pTimer->start();
    m_cbCity->setFocus();
}

CSelectCityDlg::~CSelectCityDlg() = default;

void CSelectCityDlg::FillBothLists()
{
    // Both lists come from one reading of the file: nothing can change it in between.
    const CitiesRead all = ReadCities(m_folder.CityFile());
    // A file cut short by a failed read is told: the lists then lack the cities past it. A
    // missing file is an empty database.
    if (!all.read && all.read.ErrorNumber() != ENOENT)
        ShowCityFileFailure(this, true, m_folder.Shown(all.read));
    FillCountryList(all.cities);
    FillCityList(kAllCountries, all.cities);
}

void CSelectCityDlg::FillCountryList(const std::vector<CityInfo>& cities)
{
    m_bFilling = true;
    QStringList countries{kAllCountries};
    // Compared without regard to case; the first spelling in file order stays.
    QSet<QString> seen{kAllCountries.toCaseFolded()};
    m_countryBytes.clear();
    // Most records repeat a spelling met before: those are passed over before any conversion.
    std::unordered_set<std::string_view> spellings;
    for (const CityInfo& city : cities) {
        if (!spellings.insert(city.strCountry).second)
            continue;
        const std::string& bytes = city.strCountry;
        const QString country = QString::fromStdString(bytes);
        // Only a name that isn't UTF-8 is shown otherwise than its bytes read.
        if (country.contains(QChar::ReplacementCharacter))
            m_countryBytes.emplace(ToBytes(country), bytes);
        if (!seen.contains(country.toCaseFolded())) {
            seen.insert(country.toCaseFolded());
            countries.push_back(country);
        }
    }
    m_cbCountry->SetStrings(countries);
    m_cbCountry->SetCurSel(0);
    m_strListedCountry.clear();
    m_bFilling = false;
}

void CSelectCityDlg::FillCityList(const QString& strCountry)
{
    FillCityList(strCountry, ReadCities(m_folder.CityFile()).cities);
}

void CSelectCityDlg::FillCityList(const QString& strCountry, const std::vector<CityInfo>& cities)
{
    m_bFilling = true;
    const bool bAll = strCountry == kAllCountries;
    const std::string country = BytesOf(strCountry, m_countryBytes);
    QStringList names;
    names.reserve(static_cast<qsizetype>(cities.size()));
    m_cityBytes.clear();
    // A city is also found by the other names its facts list ("Also known as: Bombay").
    QList<QStringList> otherNames;
    for (const CityInfo& city : cities) {
        if (!bAll && city.strCountry != country)
            continue;
        const std::string& bytes = city.strName;
        names.push_back(QString::fromStdString(bytes));
        if (names.back().contains(QChar::ReplacementCharacter))
            m_cityBytes.emplace(ToBytes(names.back()), bytes);
        const std::vector<std::string> others = city.OtherNames();
        if (others.empty())
            continue;
        otherNames.resize(names.size());
        for (const std::string& name : others)
            otherNames.back().push_back(QString::fromStdString(name));
    }
    m_cbCity->SetStrings(names, otherNames);
    m_cbCity->SetCurSel(0);
    m_strListedCountry = strCountry;
    m_bFilling = false;
    DrawPreview();
}

void CSelectCityDlg::OnCountryChange()
{
    const QString country = m_cbCountry->Text(m_cbCountry->CurSel());
    // Typing that keeps the same country highlighted doesn't refill the list.
    if (country == m_strListedCountry)
        return;
    FillCityList(country);
}

void CSelectCityDlg::DrawPreview()
{
    const int nRow = m_cbCity->CurSel();
    if (nRow < 0)
        return;
    const QString city = m_cbCity->Text(nRow);
    // A record that has left the file, or a file that can't be read now, leaves the preview as
    // it was; the tick a second later tries again.
    const CityLookup lookup = FindCityRecord(BytesOf(city, m_cityBytes), m_folder.CityFile());
    if (!lookup.Found())
        return;
    const CLocalTime now = CLocalTime::Now();
    const WestOffset offset = ComputeClockOffset(lookup.record, m_clocks.Context(now));
    const CLocalTime local = CityLocalTime(now, m_clocks.BaseHours(), m_clocks.BaseMinutes(), offset);
    QStringList texts;
    for (const PreviewBand& band : kPreviewBands)
        texts.push_back(QString::fromStdString(local.Format(band.pPattern)));
    m_pPreview->SetTexts(texts);

    m_pPreviewBox->setAccessibleName(QString::fromUtf8(kPreviewNameOfCity).arg(city));
    m_pPreviewBox->setAccessibleDescription(
        QString::fromUtf8(kPreviewDescription).arg(texts[0].trimmed(), texts[1].trimmed(), texts[2].trimmed()));
}

std::string CSelectCityDlg::BytesOf(const QString& strShown,
                                    const std::unordered_map<std::string, std::string>& bytes) const
{
    std::string shown = ToBytes(strShown);
    const auto it = bytes.find(shown);
    return it == bytes.end() ? shown : it->second;
}

QStringList CSelectCityDlg::PreviewTexts() const
{
    return m_pPreview->Texts();
}

void CSelectCityDlg::OnFacts()
{
    const int nRow = m_cbCity->CurSel();
    if (nRow < 0) {
        ShowMessageBox(this, QString::fromUtf8(kSelectCityFirst), kCaptionReminder, MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    ShowCityFacts(m_folder, BytesOf(m_cbCity->Text(nRow), m_cityBytes), true);
}

void CSelectCityDlg::accept()
{
    const int nRow = m_cbCity->CurSel();
    if (nRow < 0) {
        ShowMessageBox(this, QString::fromUtf8(kSelectCityFirst), kCaptionReminder, MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    const QString city = m_cbCity->Text(nRow);
    const std::string bytes = BytesOf(city, m_cityBytes);
    const CityLookup lookup = FindCityRecord(bytes, m_folder.CityFile());
    if (lookup.FileFailed()) {
        ShowCityFileFailure(this, true, m_folder.Shown(lookup.failure));
        return;
    }
    if (!lookup.Found()) {
        // The file changed while the picker was open: the callers need a city of the database,
        // so the user picks again from the lists as they are now.
        ShowMessageBox(this, QString::fromUtf8(kCityGoneSelectAnother).arg(city), kCaptionReminder, MsgIcon::Warning,
                       MsgButtons::Ok);
        FillBothLists();
        return;
    }
    m_strCity = city;
    m_strCountry = QString::fromStdString(CityCountry(lookup.record));
    m_strCityBytes = bytes;
    m_strCountryBytes = CityCountry(lookup.record);
    const WestOffset offset = ComputeClockOffset(lookup.record, m_clocks.Context(CLocalTime::Now()));
    m_nHours = offset.nHours;
    m_nMinutes = offset.nMinutes;
    m_pTimer->stop();
    m_bStartClock = m_btnStartClock->isChecked();
    QDialog::accept();
}

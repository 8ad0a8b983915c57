/*
 * A dialog for two ranges of working hours in the settings store: the default for every clock and,
 * if ticked, one city's own. The constructor fills the boxes from the store; accept checks the
 * ranges and writes them back only when they hold, so cancelling changes nothing. An empty city
 * name leaves just the default row in use. The store is held by reference and must outlive the
 * dialog.
 */
#include "timeslider/workinghoursdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "resources/momenttexts.h"
#include "settings/settings.h"

namespace {

QSpinBox* HourBox(int nMin, int nMax, int nValue, const QString& name, QWidget* pParent)
{
    auto* pBox = new QSpinBox(pParent);
    pBox->setRange(nMin, nMax);
    pBox->setSuffix(QStringLiteral(":00"));
    pBox->setValue(nValue);
    pBox->setAccessibleName(name);
    return pBox;
}

}  // namespace

CWorkingHoursDlg::CWorkingHoursDlg(SettingsStore& settings, std::string strCity, QWidget* pParent)
    : QDialog(pParent), m_settings(settings), m_strCity(std::move(strCity))
{
    setWindowTitle(QString::fromUtf8(kWorkingHoursCaption));
    auto* pLayout = new QVBoxLayout(this);
    auto* pIntro = new QLabel(QString::fromUtf8(kWorkingHoursIntro), this);
    pIntro->setWordWrap(true);
    pLayout->addWidget(pIntro);

    auto* pGrid = new QGridLayout;
    // The "&" marks the label's shortcut letter and has no place in a spoken name.
    const QString every = QString(QString::fromUtf8(kEveryClockHours)).remove(u'&');
    auto spoken = [](const char* pPart, const QString& whose) {
        return QString::fromUtf8(kHoursSpoken).arg(QString::fromUtf8(pPart), whose);
    };
    auto* pEvery = new QLabel(QString::fromUtf8(kEveryClockHours), this);
    const WorkingHours defaults = m_settings.DefaultWorkingHours();
    // Starts run from 0 to 23 and ends from 1 to 24, so a range can reach the end of the day.
    m_pDefaultStart = HourBox(0, 23, defaults.nStartHour, spoken(kHoursFrom, every), this);
    m_pDefaultEnd = HourBox(1, 24, defaults.nEndHour, spoken(kHoursTo, every), this);
    pEvery->setBuddy(m_pDefaultStart);
    pGrid->addWidget(pEvery, 0, 0);
    pGrid->addWidget(new QLabel(QString::fromUtf8(kHoursFrom), this), 0, 1);
    pGrid->addWidget(m_pDefaultStart, 0, 2);
    pGrid->addWidget(new QLabel(QString::fromUtf8(kHoursTo), this), 0, 3);
    pGrid->addWidget(m_pDefaultEnd, 0, 4);

    const std::optional<WorkingHours> own = m_settings.OwnWorkingHours(m_strCity);
    // Without hours of its own the city's row is filled from WorkingHoursOf, so ticking the box
    // starts from those values.
    const WorkingHours ownHours = own.value_or(m_settings.WorkingHoursOf(m_strCity));
    const QString city = QString::fromStdString(m_strCity);
    m_pOwn = new QCheckBox(QString::fromUtf8(kOwnHoursFormat).arg(city), this);
    m_pOwn->setChecked(own.has_value());
    const QString whose = QString(m_pOwn->text()).remove(u'&');
    m_pOwnStart = HourBox(0, 23, ownHours.nStartHour, spoken(kHoursFrom, whose), this);
    m_pOwnEnd = HourBox(1, 24, ownHours.nEndHour, spoken(kHoursTo, whose), this);
    // Set by hand, because the box was ticked before toggled was connected.
    m_pOwnStart->setEnabled(own.has_value());
    m_pOwnEnd->setEnabled(own.has_value());
    connect(m_pOwn, &QCheckBox::toggled, m_pOwnStart, &QWidget::setEnabled);
    connect(m_pOwn, &QCheckBox::toggled, m_pOwnEnd, &QWidget::setEnabled);
    pGrid->addWidget(m_pOwn, 1, 0);
    pGrid->addWidget(new QLabel(QString::fromUtf8(kHoursFrom), this), 1, 1);
    pGrid->addWidget(m_pOwnStart, 1, 2);
    pGrid->addWidget(new QLabel(QString::fromUtf8(kHoursTo), this), 1, 3);
    pGrid->addWidget(m_pOwnEnd, 1, 4);
    // Without an active clock only the hours of every clock can be set.
    if (m_strCity.empty()) {
        // The row is hidden but still built, because accept reads its boxes in either case.
        for (int nColumn = 0; nColumn < 5; ++nColumn)
            if (QLayoutItem* pItem = pGrid->itemAtPosition(1, nColumn); pItem && pItem->widget())
                pItem->widget()->hide();
    }
    pLayout->addLayout(pGrid);

    m_pReason = new QLabel(this);
    m_pReason->setVisible(false);
    pLayout->addWidget(m_pReason);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CWorkingHoursDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
}

void CWorkingHoursDlg::accept()
{
    const WorkingHours defaults{m_pDefaultStart->value(), m_pDefaultEnd->value()};
    const bool bOwn = !m_strCity.empty() && m_pOwn->isChecked();
    const WorkingHours own{m_pOwnStart->value(), m_pOwnEnd->value()};
    QSpinBox* pWrong = nullptr;
    // The end must be later than the start, so 0 to 24 passes but 22 to 6, across midnight, does
    // not. The city's range is checked only when in use, and when both are wrong the default is
    // reported first.
    if (defaults.nEndHour <= defaults.nStartHour)
        pWrong = m_pDefaultEnd;
    else if (bOwn && own.nEndHour <= own.nStartHour)
        pWrong = m_pOwnEnd;
    if (pWrong) {
        m_pReason->setText(QString::fromUtf8(kHoursEndBeforeStart));
        m_pReason->setVisible(true);
        // The description is set before the focus moves, so a screen reader can speak the reason
        // on arrival.
        pWrong->setAccessibleDescription(m_pReason->text());
        pWrong->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_settings.SetDefaultWorkingHours(defaults);
    // An unticked box passes nullopt, not the disabled boxes' values.
    if (!m_strCity.empty())
        m_settings.SetOwnWorkingHours(m_strCity, bOwn ? std::optional<WorkingHours>(own) : std::nullopt);
    // The base class closes the dialog with the accepted result; the early return above leaves it
    // open.
    QDialog::accept();
}

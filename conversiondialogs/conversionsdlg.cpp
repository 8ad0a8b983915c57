/*
 * Converts an amount between two units of a measures file and renews the result lines when the
 * amount, measure, unit or system changes. The chosen measure and the two system members decide
 * what FillUnitList puts into the unit lists, and Convert then looks up one factor for the
 * selected pair. The order is therefore system member, lists, Convert. m_bFilling mutes the list
 * signals while code refills them. m_file stays open from the constructor on; when a read fails,
 * CheckRead closes it and empties the lists and results.
 */
#include "conversiondialogs/conversionsdlg.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <vector>

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "conversions/numbertext.h"
#include "platform/accessibility.h"
#include "platform/dialogtemplate.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "resources/dlg_conversions.h"
#include "resources/messages.h"
#include "startup/workfolder.h"

namespace {

// The unit and measure names as the file holds them, for the lookups; the lists show them as
// UTF-8 text.
constexpr int kNameRole = Qt::UserRole;

// Returns the bytes stored beside the item, not its visible text: a name that isn't valid UTF-8 is
// shown with replacement characters, and that text would no longer match the file. Empty when
// nothing is selected.
std::string SelectedName(const QComboBox* pList)
{
    if (pList->currentIndex() < 0)
        return {};
    return pList->currentData(kNameRole).toByteArray().toStdString();
}

QString SelectedText(const QComboBox* pList)
{
    return pList->currentIndex() < 0 ? QString() : pList->currentText();
}

void AddNames(QComboBox* pList, const std::vector<std::string>& names)
{
    // The second argument of addItem is stored under Qt::UserRole, the role that SelectedName
    // reads back.
    for (const std::string& name : names)
        pList->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                       QByteArray(name.data(), static_cast<qsizetype>(name.size())));
}

// The amount as the data exchange writes it: up to 15 significant digits, with a point even
// when no fraction follows ("1.").
QString AmountText(double dAmount)
{
    // 15 digits with sign, point and exponent fit easily into 64 characters, so the result's error
    // code needs no test.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, dAmount, std::chars_format::general, 15);
    std::string text(buf, res.ptr);
    // 1 becomes "1." and 2.5 stays as it is; 1e+20 has an exponent and gets no point either.
    if (text.find_first_of(".e") == std::string::npos)
        text += '.';
    return QString::fromStdString(text);
}

}  // namespace

CConversionsDlg::CConversionsDlg(const WorkFolder& folder, QWidget* parent) : QDialog(parent)
{
    // Has to come first: the Control calls below look up, by id, the widgets it builds.
    BuildDialog(this, DlgConversions());
    m_editAmount = Control<QLineEdit>(this, IdConversions::Amount);
    m_editResult3 = Control<QLineEdit>(this, IdConversions::Result3);
    m_editResult2 = Control<QLineEdit>(this, IdConversions::Result2);
    m_editResult1 = Control<QLineEdit>(this, IdConversions::Result1);
    m_cbToUnit = Control<QComboBox>(this, IdConversions::ToUnit);
    m_btnToEnglish = Control<QRadioButton>(this, IdConversions::ToEnglish);
    m_btnFromEnglish = Control<QRadioButton>(this, IdConversions::FromEnglish);
    m_cbMeasure = Control<QComboBox>(this, IdConversions::Measure);
    m_cbFromUnit = Control<QComboBox>(this, IdConversions::FromUnit);
    m_btnFromMetric = Control<QRadioButton>(this, IdConversions::FromMetric);
    m_btnToMetric = Control<QRadioButton>(this, IdConversions::ToMetric);

    // The result lines are read-only and in the tab order. A change is told as their new value,
    // and as the description of the amount, where the focus usually is while they change.
    for (QLineEdit* pResult : {m_editResult1, m_editResult2, m_editResult3})
        connect(pResult, &QLineEdit::textChanged, this, [this, pResult] {
            AnnounceValueChange(pResult);
            // Empty lines are left out. With an amount of 1 the first result line stays empty, so
            // the description then holds just the two unit lines.
            QStringList lines;
            for (const QLineEdit* pLine : {m_editResult1, m_editResult2, m_editResult3})
                if (!pLine->text().isEmpty())
                    lines << pLine->text();
            const QString strDescription = lines.join(u'\n');
            if (m_editAmount->accessibleDescription() != strDescription) {
                m_editAmount->setAccessibleDescription(strDescription);
                AnnounceDescriptionChange(m_editAmount);
            }
        });
    SetListName(m_cbFromUnit, QString::fromUtf8(kFromUnitName));
    SetListName(m_cbToUnit, QString::fromUtf8(kToUnitName));
    m_editResult1->setAccessibleName(QString::fromUtf8(kResult1Name));
    m_editResult2->setAccessibleName(QString::fromUtf8(kResult2Name));
    m_editResult3->setAccessibleName(QString::fromUtf8(kResult3Name));

    // Initialisation.
    UpdateData(false);
    // Set before the file is read, because CheckRead names the file in its message and can already
    // fail on the list of measures.
    m_strMeasuresFile = QString::fromStdString(folder.Shown(folder.MeasuresFile()));
    if (const FileResult opened = m_file.Open(folder.MeasuresFile()); !opened) {
        // Only a missing file "doesn't exist"; any other failure says what stands in the way.
        const QString strText = opened.ErrorNumber() == ENOENT
            ? QString::fromUtf8(kMeasuresFileMissing)
            : QString::fromUtf8(kFileCantBeOpened)
                  .arg(QString::fromStdString(folder.Shown(opened.File())), QString::fromStdString(opened.Reason()));
        ShowMessageBox(this, strText, kCaptionWarning, MsgIcon::None, MsgButtons::Ok);
    } else if (MeasureNames listed = m_file.ListMeasures(); CheckRead(listed.read)) {
        std::vector<std::string>& measures = listed.names;
        m_bFilling = true;
        // Alphabetical without regard to case; equal names keep their file order.
        std::stable_sort(measures.begin(), measures.end(), [](const std::string& a, const std::string& b) {
            return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
                       .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) < 0;
        });
        AddNames(m_cbMeasure, measures);
        // Index -1 means that there is no measure; FillUnitList and Convert test for it before
        // they look anything up.
        m_cbMeasure->setCurrentIndex(m_cbMeasure->count() > 0 ? 0 : -1);
        m_bFilling = false;
        // Both lists are filled before Convert, which needs a unit from each side.
        FillUnitList(From);
        FillUnitList(To);
        Convert();
    }

    // Uses clicked and not toggled: setChecked in UpdateData doesn't emit clicked, and of the two
    // buttons that change state just the one pressed does, so one choice gives one call.
    connect(m_btnFromEnglish, &QRadioButton::clicked, this, [this] { OnSystemClicked(From, kEnglishSystem); });
    connect(m_btnFromMetric, &QRadioButton::clicked, this, [this] { OnSystemClicked(From, kMetricSystem); });
    connect(m_btnToEnglish, &QRadioButton::clicked, this, [this] { OnSystemClicked(To, kEnglishSystem); });
    connect(m_btnToMetric, &QRadioButton::clicked, this, [this] { OnSystemClicked(To, kMetricSystem); });
    connect(m_cbMeasure, &QComboBox::currentIndexChanged, this, [this] {
        if (m_bFilling)
            return;
        FillUnitList(From);
        FillUnitList(To);
        Convert();
    });
    for (QComboBox* pList : {m_cbFromUnit, m_cbToUnit}) {
        connect(pList, &QComboBox::currentIndexChanged, this, [this] {
            // Clearing and refilling a list also changes its current index, hence the test.
            if (!m_bFilling)
                Convert();
        });
    }
    connect(m_editAmount, &QLineEdit::textChanged, this, &CConversionsDlg::OnAmountChanged);
    connect(Control<QPushButton>(this, CtlId::Ok), &QPushButton::clicked, this, &CConversionsDlg::accept);
    ConnectHelpButton(this);
    m_cbMeasure->setFocus();
}

CConversionsDlg::~CConversionsDlg() = default;

// With false, copies the members into the controls; with true, reads the controls back. The amount
// is read last, so when it is refused the systems and result texts have already been taken, while
// m_dAmount keeps its previous value. The result tells whether the amount was a number.
bool CConversionsDlg::UpdateData(bool bSaveAndValidate)
{
    if (!bSaveAndValidate) {
        m_btnFromEnglish->setChecked(m_nFromSystem == kEnglishSystem);
        // A value other than kEnglishSystem counts as metric, so one button of each pair gets
        // checked.
        m_btnFromMetric->setChecked(m_nFromSystem != kEnglishSystem);
        m_btnToEnglish->setChecked(m_nToSystem == kEnglishSystem);
        m_btnToMetric->setChecked(m_nToSystem != kEnglishSystem);
        m_editResult1->setText(m_strResult1);
        m_editResult2->setText(m_strResult2);
        m_editResult3->setText(m_strResult3);
        m_editAmount->setText(AmountText(m_dAmount));
        return true;
    }

    m_nFromSystem = static_cast<qint16>(m_btnFromMetric->isChecked() ? kMetricSystem : kEnglishSystem);
    m_nToSystem = static_cast<qint16>(m_btnToMetric->isChecked() ? kMetricSystem : kEnglishSystem);
    m_strResult1 = m_editResult1->text();
    m_strResult2 = m_editResult2->text();
    m_strResult3 = m_editResult3->text();
    const std::optional<double> dAmount = ParseAmount(m_editAmount->text().toStdString());
    if (!dAmount) {
        ShowMessageBox(this, QString::fromUtf8(kEnterNumber), kAppTitle, MsgIcon::None, MsgButtons::Ok);
        // Focus and selection go back to the amount so that the next keystroke replaces the
        // refused text.
        m_editAmount->setFocus(Qt::OtherFocusReason);
        m_editAmount->selectAll();
        return false;
    }
    m_dAmount = *dAmount;
    return true;
}

QComboBox* CConversionsDlg::UnitList(Side side) const
{
    return side == From ? m_cbFromUnit : m_cbToUnit;
}

void CConversionsDlg::FillUnitList(Side side)
{
    QComboBox* pList = UnitList(side);
    // Reads the member and not the radio buttons, so a caller that changes the system must store
    // it first.
    const int nSystem = side == From ? m_nFromSystem : m_nToSystem;
    // Without the file, or without a measure, there is nothing to list.
    MeasureNames units;
    if (m_file.IsOpen() && m_cbMeasure->currentIndex() >= 0)
        units = m_file.ListUnits(SelectedName(m_cbMeasure), nSystem);
    if (!CheckRead(units.read))
        return;
    // The clear, the first item added and the index set below can each signal a change. Unmuted,
    // they would run Convert on a half-filled list; the callers run it once when the lists are
    // ready.
    m_bFilling = true;
    if (pList->count() > 0)
        pList->clear();
    AddNames(pList, units.names);
    pList->setCurrentIndex(pList->count() > 0 ? 0 : -1);
    m_bFilling = false;
}

void CConversionsDlg::Convert()
{
    // An amount that is no number has been refused; the previous amount goes on.
    UpdateData(true);
    // Zero must not reach the unit lines below, where dG / m_dAmount would be 0 / 0.
    if (m_dAmount == 0) {
        m_editResult1->clear();
        return;
    }
    if (!m_file.IsOpen())
        return;
    const QString fromUnit = SelectedText(m_cbFromUnit);
    const QString toUnit = SelectedText(m_cbToUnit);
    // Cleared before the checks, so that a return further down doesn't leave the results of an
    // earlier pair on show.
    m_editResult1->clear();
    m_editResult2->clear();
    m_editResult3->clear();
    if (m_cbMeasure->currentIndex() < 0 || m_cbFromUnit->currentIndex() < 0 || m_cbToUnit->currentIndex() < 0)
        return;

    const ConversionFactorResult factor = m_file.ConversionFactor(
        SelectedName(m_cbMeasure), m_nFromSystem, SelectedName(m_cbFromUnit), m_nToSystem, SelectedName(m_cbToUnit));
    if (!CheckRead(factor.read))
        return;
    // The read worked but its line gives no usable factor. This concerns one pair of units, so the
    // file stays open and the offending line is shown in place of a result.
    if (!factor.bValid) {
        m_editResult1->setText(
            QString::fromUtf8(kNoUsableFactor)
                .arg(QString::fromUtf8(factor.strBadLine.data(), static_cast<qsizetype>(factor.strBadLine.size()))));
        m_editResult1->setCursorPosition(0);
        return;
    }

    const double dF = factor.dFactor;
    auto text = [](double d) { return QString::fromStdString(NumberText(d)); };
    // With amount 3 and factor 2.54, dG is 7.62: the first line states 3 against 7.62, the second
    // 7.62 / 3 = 2.54, the third 3 / 7.62, about 0.3937. With amount 1, dG is the factor itself
    // and the first line stays empty, since it would only repeat the second.
    double dG = dF;
    if (m_dAmount != 1) {
        dG = m_dAmount * dF;
        m_editResult1->setText(QString::fromUtf8(kConversionLine).arg(text(m_dAmount), fromUnit, text(dG), toUnit));
    }
    m_editResult2->setText(QString::fromUtf8(kOneUnitLine).arg(fromUnit, text(dG / m_dAmount), toUnit));
    m_editResult3->setText(QString::fromUtf8(kOneUnitLine).arg(toUnit, text(m_dAmount / dG), fromUnit));
    // Setting a text leaves the cursor at its end; moving it back shows the start of a line too
    // long for its field.
    for (QLineEdit* pResult : {m_editResult1, m_editResult2, m_editResult3})
        pResult->setCursorPosition(0);
}

bool CConversionsDlg::CheckRead(const FileResult& read)
{
    if (read)
        return true;
    // Closing makes the IsOpen tests in FillUnitList and Convert stop further lookups after a
    // failed read.
    m_file.Close();
    // Muted because each clear changes a current index and would start Convert in the middle of
    // the clean-up. The message follows last, when lists and results are already empty.
    m_bFilling = true;
    for (QComboBox* pList : {m_cbMeasure, m_cbFromUnit, m_cbToUnit})
        pList->clear();
    m_bFilling = false;
    for (QLineEdit* pResult : {m_editResult1, m_editResult2, m_editResult3})
        pResult->clear();
    ShowMessageBox(
        this, QString::fromUtf8(kMeasuresFileUnreadable).arg(m_strMeasuresFile, QString::fromStdString(read.Reason())),
        kCaptionWarning, MsgIcon::None, MsgButtons::Ok);
    return false;
}

void CConversionsDlg::OnSystemClicked(Side side, int nSystem)
{
    qint16& nMember = side == From ? m_nFromSystem : m_nToSystem;
    // A click on the button already checked also arrives here. Refilling would put the unit list
    // back to its first entry and lose the user's choice.
    if (nMember == nSystem)
        return;
    nMember = static_cast<qint16>(nSystem);
    FillUnitList(side);
    Convert();
}

void CConversionsDlg::OnAmountChanged(const QString& text)
{
    // An empty field is a normal stage of typing a new amount, so it doesn't go through Convert
    // and its number check. m_dAmount keeps the last accepted value.
    if (text.isEmpty()) {
        m_editResult1->clear();
        return;
    }
    Convert();
}

void CConversionsDlg::accept()
{
    // Parses the amount once more, as OnAmountChanged lets an empty field pass unchecked. If it is
    // refused, the dialog stays open with the focus on the amount.
    if (UpdateData(true))
        QDialog::accept();
}

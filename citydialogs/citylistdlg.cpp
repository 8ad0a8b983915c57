#include "citydialogs/citylistdlg.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "citydialogs/selectcitydlg.h"
#include "platform/accessibility.h"
#include "platform/ddx.h"
#include "platform/dialogtemplate.h"
#include "platform/messagebox.h"
#include "platform/narrowarrow.h"
#include "platform/recordtext.h"
#include "resources/dlg_citylist.h"
#include "resources/messages.h"
#include "resources/platformtexts.h"
#include "startup/workfolder.h"
#include "timemodel/clocklist.h"
#include "timemodel/fieldtext.h"
#include "timemodel/localtime.h"
#include "timemodel/recordeditor.h"
#include "timemodel/writeall.h"

namespace {

constexpr int kApril = 3;
constexpr int kOctober = 9;
constexpr int kFebruary = 1;

// The eight lists of the rule, in the order of their record bytes.
constexpr int kRuleLists[] = {IdCityList::BeginAmPm,  IdCityList::BeginWeekOrDay, IdCityList::BeginWeekday,
                              IdCityList::BeginMonth, IdCityList::EndAmPm,        IdCityList::EndWeekOrDay,
                              IdCityList::EndWeekday, IdCityList::EndMonth};
constexpr int kRuleNumbers[] = {IdCityList::BeginHour, IdCityList::EndHour, IdCityList::DstHours};
constexpr int kNumberEdits[] = {IdCityList::ZoneHours, IdCityList::ZoneMinutes, IdCityList::BeginHour,
                                IdCityList::EndHour, IdCityList::DstHours};

// "1,2,...,n"
QString DayList(int nDays)
{
    QStringList days;
    for (int nDay = 1; nDay <= nDays; ++nDay)
        days << QString::number(nDay);
    return days.join(u',');
}

int DaysInMonth(int nMonth)
{
    switch (nMonth) {
    case kFebruary: return 28;
    case 3:
    case 5:
    case 8:
    case 10: return 30;  // April, June, September, November
    default: return 31;
    }
}

// Fills a list from a comma-separated text and selects the item at nPosition, or the first item
// when the position lies beyond the list.
void FillList(QComboBox* pList, const QString& strItems, int nPosition)
{
    const QStringList items = strItems.split(u',');
    pList->clear();
    pList->addItems(items);
    pList->setCurrentIndex(nPosition >= 0 && nPosition < items.size() ? nPosition : 0);
}

void FillList(QComboBox* pList, const char* pItems, int nPosition)
{
    FillList(pList, QString::fromUtf8(pItems), nPosition);
}

void EmptyList(QComboBox* pList)
{
    pList->clear();
}

// Selects the item at a stored position; -1 or a position beyond the list selects nothing.
void SelectPosition(QComboBox* pList, int nPosition)
{
    pList->setCurrentIndex(nPosition >= 0 && nPosition < pList->count() ? nPosition : -1);
}

// The box is the edit: ticking it modifies the city shown, clearing it drops the edit.
constexpr RecordEditorRules kCityListEditing{.bBoxIsEdit = true};

}  // namespace

CCityListDlg::CCityListDlg(ClockList& clocks, const WorkFolder& folder, QWidget* parent)
    : QDialog(parent), m_editor(kCityListEditing), m_record(MakeEmptyCityRecord()), m_clocks(clocks), m_folder(folder)
{
    BuildDialog(this, DlgCityList());
    for (const auto& [nId, pName] : CityListFieldNames()) {
        QWidget* pField = FindControlWidget(this, nId);
        if (auto* pList = qobject_cast<QComboBox*>(pField))
            SetListName(pList, QString::fromUtf8(pName));
        else
            pField->setAccessibleName(QString::fromUtf8(pName));
    }
    m_pActivate = Control<QCheckBox>(this, IdCityList::ActivateModify);
    m_pFacts = Control<QPlainTextEdit>(this, IdCityList::Facts);
    // The short lists are as wide as their texts with a slim arrow.
    UseNarrowArrow(List(IdCityList::EarlierLater));
    for (int nId : kRuleLists)
        UseNarrowArrow(List(nId));
    // The style's check mark is wider than the one the template was drawn for: the box may grow
    // to show its whole text, up to the dialog's edge.
    const int nRoom = width() - m_pActivate->x() - 2;
    m_pActivate->resize(std::min(std::max(m_pActivate->width(), m_pActivate->sizeHint().width()), nRoom),
                        m_pActivate->height());

    connect(m_pActivate, &QCheckBox::clicked, this, [this](bool bTicked) {
        m_editor.SetBoxTicked(bTicked);
        UpdateModifyState();
    });
    const struct {
        int nId;
        void (CCityListDlg::*handler)();
    } buttons[] = {
        {IdCityList::BrowseCities, &CCityListDlg::OnBrowseCities},
        {IdCityList::PreviousCity, &CCityListDlg::OnPreviousCity},
        {IdCityList::NextCity, &CCityListDlg::OnNextCity},
        {IdCityList::Modify, &CCityListDlg::OnModify},
        {IdCityList::Add, &CCityListDlg::OnAdd},
        {IdCityList::Delete, &CCityListDlg::OnDelete},
        {IdCityList::Cancel, &CCityListDlg::OnCancelEdit},
        {IdCityList::Save, &CCityListDlg::OnSave},
        {IdCityList::Close, &CCityListDlg::OnClose},
    };
    for (const auto& b : buttons)
        connect(Button(b.nId), &QPushButton::clicked, this, b.handler);
    ConnectHelpButton(this);
    // Only the user's choices count: the dialog's own fills of the lists change nothing else.
    connect(List(IdCityList::DstKind), &QComboBox::activated, this, &CCityListDlg::OnKindChange);
    connect(List(IdCityList::BeginMonth), &QComboBox::activated, this,
            [this] { OnMonthChange(List(IdCityList::BeginMonth), List(IdCityList::BeginWeekOrDay)); });
    connect(List(IdCityList::EndMonth), &QComboBox::activated, this,
            [this] { OnMonthChange(List(IdCityList::EndMonth), List(IdCityList::EndWeekOrDay)); });
}

CCityListDlg::~CCityListDlg() = default;

QPushButton* CCityListDlg::Button(int nId) const
{
    return Control<QPushButton>(this, nId);
}

QComboBox* CCityListDlg::List(int nId) const
{
    return Control<QComboBox>(this, nId);
}

QLineEdit* CCityListDlg::Edit(int nId) const
{
    return Control<QLineEdit>(this, nId);
}

bool CCityListDlg::HasUnsavedEdits() const
{
    if (m_editor.SaveMode() == EditMode::Add)
        return true;
    if (m_editor.SaveMode() != EditMode::Modify)
        return false;
    if (Edit(IdCityList::City)->text() != m_strCity || Edit(IdCityList::Country)->text() != m_strCountry ||
        ToStoredText(m_pFacts->toPlainText()) != m_strFacts)
        return true;
    const struct {
        int nId;
        int nValue;
    } numbers[] = {{IdCityList::EndHour, m_record.nEndHour},
                   {IdCityList::BeginHour, m_record.nBeginHour},
                   {IdCityList::ZoneHours, m_record.nZoneHours},
                   {IdCityList::DstHours, m_record.nDstHours},
                   {IdCityList::ZoneMinutes, m_record.nZoneMinutes}};
    for (const auto& n : numbers)
        if (Edit(n.nId)->text() != QString::number(n.nValue))
            return true;
    return List(IdCityList::EarlierLater)->currentIndex() != m_record.nEarlierLater ||
        List(IdCityList::DstKind)->currentIndex() != m_record.nDstKind;
}

bool CCityListDlg::SaveUnsavedEdits()
{
    if (HasUnsavedEdits())
        OnSave();
    return !HasUnsavedEdits();
}

void CCityListDlg::showEvent(QShowEvent* pEvent)
{
    if (!m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
    }
    QDialog::showEvent(pEvent);
}

void CCityListDlg::closeEvent(QCloseEvent* pEvent)
{
    // The window's close box: the file is flushed and closed first, then the dialog ends as
    // Escape ends it.
    if (m_file.IsOpen())
        m_file.Flush();
    m_file.Close();
    QDialog::closeEvent(pEvent);
}

// -- Data exchange --------------------------------------------------------------------------------

bool CCityListDlg::UpdateData(bool bSaveAndValidate)
{
    if (!bSaveAndValidate) {
        Edit(IdCityList::City)->setText(m_strCity);
        Edit(IdCityList::Country)->setText(m_strCountry);
        m_pFacts->setPlainText(ToEditText(m_strFacts));
        Edit(IdCityList::EndHour)->setText(QString::number(m_nEndHour));
        Edit(IdCityList::BeginHour)->setText(QString::number(m_nBeginHour));
        Edit(IdCityList::ZoneHours)->setText(QString::number(m_nZoneHours));
        Edit(IdCityList::DstHours)->setText(QString::number(m_nDstHours));
        Edit(IdCityList::ZoneMinutes)->setText(QString::number(m_nZoneMinutes));
        return true;
    }

    // Each member takes its value as soon as its rule passes; the first refusal stops the rest.
    // Texts are refused, never cut, when their UTF-8 bytes don't fit the record's field.
    // A text left as it was shown passes as it is: its record bytes are kept (StoreFields), even
    // when a name that isn't UTF-8 shows longer than its field.
    if (Edit(IdCityList::City)->text() != m_strCity) {
        const auto city = DdxText(this, Edit(IdCityList::City), kMaxCity, DataExchangeTexts());
        if (!city)
            return false;
        m_strCity = *city;
    }
    if (Edit(IdCityList::Country)->text() != m_strCountry) {
        const auto country = DdxText(this, Edit(IdCityList::Country), kMaxCountry, DataExchangeTexts());
        if (!country)
            return false;
        m_strCountry = *country;
    }
    if (const QString stored = ToStoredText(m_pFacts->toPlainText()); stored != m_strFacts) {
        const auto facts = DdxText(this, m_pFacts, stored, kMaxFacts, DataExchangeTexts());
        if (!facts)
            return false;
        m_strFacts = *facts;
    }
    const struct {
        int nId;
        int nMin, nMax;
        qint16* pMember;
    } numbers[] = {
        {IdCityList::EndHour, 1, 12, &m_nEndHour},         {IdCityList::BeginHour, 1, 12, &m_nBeginHour},
        {IdCityList::ZoneHours, 0, 13, &m_nZoneHours},     {IdCityList::DstHours, 0, 2, &m_nDstHours},
        {IdCityList::ZoneMinutes, 0, 59, &m_nZoneMinutes},
    };
    for (const auto& n : numbers) {
        const auto value = DdxInt(this, Edit(n.nId), n.nMin, n.nMax, DataExchangeTexts());
        if (!value)
            return false;
        *n.pMember = static_cast<qint16>(*value);
    }
    return true;
}

void CCityListDlg::LoadFields()
{
    m_strCity = QString::fromUtf8(CityName(m_record));
    m_strCountry = QString::fromUtf8(CityCountry(m_record));
    m_strFacts = QString::fromUtf8(CityFacts(m_record));
    m_nEndHour = m_record.nEndHour;
    m_nBeginHour = m_record.nBeginHour;
    m_nZoneHours = m_record.nZoneHours;
    m_nDstHours = m_record.nDstHours;
    m_nZoneMinutes = m_record.nZoneMinutes;
    SelectPosition(List(IdCityList::EarlierLater), m_record.nEarlierLater);
    SelectPosition(List(IdCityList::DstKind), m_record.nDstKind);
    const std::int8_t rule[] = {m_record.nBeginAmPm,  m_record.nBeginWeekOrDay, m_record.nBeginWeekday,
                                m_record.nBeginMonth, m_record.nEndAmPm,        m_record.nEndWeekOrDay,
                                m_record.nEndWeekday, m_record.nEndMonth};
    for (std::size_t i = 0; i < std::size(kRuleLists); ++i)
        SelectPosition(List(kRuleLists[i]), rule[i]);
    UpdateData(false);
}

void CCityListDlg::StoreFields()
{
    SetEditedFieldText(m_record.szCity, EditedFieldBytes(m_strCity, FieldView(m_record.szCity)));
    SetEditedFieldText(m_record.szCountry, EditedFieldBytes(m_strCountry, FieldView(m_record.szCountry)));
    SetEditedFieldText(m_record.szFacts, EditedFieldBytes(m_strFacts, FieldView(m_record.szFacts)));
    m_record.nEndHour = LowByte(m_nEndHour);
    m_record.nBeginHour = LowByte(m_nBeginHour);
    m_record.nZoneHours = LowByte(m_nZoneHours);
    m_record.nDstHours = LowByte(m_nDstHours);
    m_record.nZoneMinutes = LowByte(m_nZoneMinutes);
    m_record.nEarlierLater = LowByte(List(IdCityList::EarlierLater)->currentIndex());
    m_record.nDstKind = LowByte(List(IdCityList::DstKind)->currentIndex());
    std::int8_t* rule[] = {&m_record.nBeginAmPm,  &m_record.nBeginWeekOrDay, &m_record.nBeginWeekday,
                           &m_record.nBeginMonth, &m_record.nEndAmPm,        &m_record.nEndWeekOrDay,
                           &m_record.nEndWeekday, &m_record.nEndMonth};
    for (std::size_t i = 0; i < std::size(kRuleLists); ++i)
        *rule[i] = LowByte(List(kRuleLists[i])->currentIndex());
}

// -- Shared steps ---------------------------------------------------------------------------------

void CCityListDlg::SetRuleLists(int nKind)
{
    switch (nKind) {
    case DstNotObserved:
        for (int nId : kRuleLists) {
            EmptyList(List(nId));
            List(nId)->setEnabled(false);
        }
        for (int nId : kRuleNumbers)
            Edit(nId)->setReadOnly(true);
        Edit(IdCityList::BeginHour)->setText(QStringLiteral("1"));
        Edit(IdCityList::EndHour)->setText(QStringLiteral("1"));
        Edit(IdCityList::DstHours)->setText(QStringLiteral("0"));
        break;
    case DstRelativeDates:
    case DstSpecificDates:
        FillList(List(IdCityList::BeginAmPm), kCityListAmPm, 0);
        FillList(List(IdCityList::EndAmPm), kCityListAmPm, 0);
        if (nKind == DstRelativeDates) {
            FillList(List(IdCityList::BeginWeekOrDay), kCityListWeeks, 0);
            FillList(List(IdCityList::EndWeekOrDay), kCityListWeeks, 0);
            FillList(List(IdCityList::BeginWeekday), kCityListWeekdays, 0);
            FillList(List(IdCityList::EndWeekday), kCityListWeekdays, 0);
        } else {
            // The day lists of the default months, April and October.
            FillList(List(IdCityList::BeginWeekOrDay), DayList(30), 0);
            FillList(List(IdCityList::EndWeekOrDay), DayList(31), 0);
            EmptyList(List(IdCityList::BeginWeekday));
            EmptyList(List(IdCityList::EndWeekday));
        }
        FillList(List(IdCityList::BeginMonth), kCityListMonths, kApril);
        FillList(List(IdCityList::EndMonth), kCityListMonths, kOctober);
        for (int nId : kRuleLists)
            List(nId)->setEnabled(nKind == DstRelativeDates ||
                                  (nId != IdCityList::BeginWeekday && nId != IdCityList::EndWeekday));
        for (int nId : kRuleNumbers)
            Edit(nId)->setReadOnly(false);
        break;
    default: break;
    }
}

void CCityListDlg::LockRuleLists()
{
    for (int nId : kRuleLists)
        LockList(List(nId));
    for (int nId : kRuleNumbers)
        Edit(nId)->setReadOnly(true);
}

void CCityListDlg::LockList(QComboBox* pList)
{
    // While browsing, a list that shows a choice can be reached and read, not changed; an empty
    // one has nothing to tell and is greyed.
    if (pList->count() > 0) {
        SetListReadOnly(pList, true);
    } else {
        SetListReadOnly(pList, false);
        pList->setEnabled(false);
    }
}

void CCityListDlg::ShowCurrentRecord()
{
    SetRuleLists(m_record.nDstKind);
    LockRuleLists();
    LoadFields();
    AnnounceRecordShown();
}

void CCityListDlg::AnnounceRecordShown()
{
    // The focus stays on the button that changed the record: the dialog and that button describe
    // the record now shown.
    const QString strShown = m_nCurRecord < 0
        ? QString::fromUtf8(kCityListShowingNone)
        : QString::fromUtf8(kCityListShowing)
              .arg(QString::fromStdString(CityName(m_record)), QString::fromStdString(CityCountry(m_record)));
    setAccessibleDescription(strShown);
    AnnounceDescriptionChange(this);
    if (auto* pButton = qobject_cast<QAbstractButton*>(focusWidget())) {
        pButton->setAccessibleDescription(strShown);
        AnnounceDescriptionChange(pButton);
    }
}

void CCityListDlg::UpdateModifyState()
{
    m_pActivate->setChecked(m_editor.BoxTicked());
    if (!m_editor.BoxTicked()) {
        // Unsaved edits are dropped. The rule lists are refilled for the record's kind first, so
        // a kind or month changed while editing can't leave lists that don't fit the record.
        SetRuleLists(m_record.nDstKind);
        LoadFields();
    }
    ShowEditorButtons();
    const bool bEditable = m_editor.FieldsEditable();
    for (int nId : {int(IdCityList::EarlierLater), int(IdCityList::DstKind)})
        if (bEditable) {
            SetListReadOnly(List(nId), false);
        } else {
            LockList(List(nId));
        }
    for (int nId : kRuleLists) {
        if (bEditable) {
            SetListReadOnly(List(nId), false);
            List(nId)->setEnabled(true);
        } else {
            LockList(List(nId));
        }
    }
    SetEditReadOnly(Edit(IdCityList::City), !bEditable);
    SetEditReadOnly(Edit(IdCityList::Country), !bEditable);
    SetEditReadOnly(m_pFacts, !bEditable);
    for (int nId : kNumberEdits)
        SetEditReadOnly(Edit(nId), !bEditable);
}

void CCityListDlg::ShowEditorButtons()
{
    const std::pair<int, EditorControl> buttons[] = {
        {IdCityList::Modify, EditorControl::Modify},         {IdCityList::Add, EditorControl::Add},
        {IdCityList::Delete, EditorControl::Delete},         {IdCityList::Save, EditorControl::Save},
        {IdCityList::Cancel, EditorControl::Cancel},         {IdCityList::BrowseCities, EditorControl::Navigate},
        {IdCityList::PreviousCity, EditorControl::Navigate}, {IdCityList::NextCity, EditorControl::Navigate},
        {IdCityList::Close, EditorControl::Close},
    };
    for (const auto& [nId, control] : buttons)
        Button(nId)->setEnabled(m_editor.Enabled(control));
}

void CCityListDlg::ShowWarning(const QString& strText)
{
    ShowMessageBox(this, strText, kCaptionWarning, MsgIcon::None);
}

void CCityListDlg::ReportFileError(const QString& strWhat)
{
    const std::string reason = m_bWritable ? m_folder.Shown(m_file.LastFailure()).Message() : m_strOpenError;
    ShowMessageBox(this, strWhat + u'\n' + QString::fromStdString(reason), kAppTitle, MsgIcon::Stop);
}

void CCityListDlg::UpdateClockOfCity()
{
    // Only the latest clock of a city can be open: that one takes the new offsets.
    const std::string_view city = FieldView(m_record.szCity);
    for (int i = m_clocks.Count() - 1; i >= 0; --i) {
        if (m_clocks.At(i).strCity != city)
            continue;
        // The list tells the clock windows, which show their times again.
        m_clocks.SetClockOffset(i, ComputeClockOffset(m_record, m_clocks.Context(CLocalTime::Now())));
        return;
    }
}

// -- Handlers -------------------------------------------------------------------------------------

void CCityListDlg::OnInitDialog()
{
    FillList(List(IdCityList::DstKind), kCityListDstKinds, DstRelativeDates);
    FillList(List(IdCityList::EarlierLater), kCityListEarlierLater, 0);
    FillList(List(IdCityList::BeginAmPm), kCityListAmPm, 0);
    FillList(List(IdCityList::EndAmPm), kCityListAmPm, 0);
    FillList(List(IdCityList::BeginWeekOrDay), kCityListWeeks, 0);
    FillList(List(IdCityList::EndWeekOrDay), kCityListWeeks, 5);
    FillList(List(IdCityList::BeginWeekday), kCityListWeekdays, 0);
    FillList(List(IdCityList::EndWeekday), kCityListWeekdays, 0);
    FillList(List(IdCityList::BeginMonth), kCityListMonths, kApril);
    FillList(List(IdCityList::EndMonth), kCityListMonths, kOctober);
    m_editor.Open();
    m_pActivate->setChecked(false);

    // An existing file is opened for reading and writing. A missing one is made by the first Add,
    // with its record: the dialog never leaves an empty database behind. When the file can't be
    // opened for writing, the cities can still be browsed.
    const FileResult opened = m_file.Open(m_folder.CityFile(), RecordFile::Mode::ReadWrite);
    m_bWritable = opened.Ok();
    m_bCreateOnAdd = !m_bWritable && opened.ErrorNumber() == ENOENT;
    if (m_bCreateOnAdd) {
        m_strOpenError = m_folder.Shown(opened).Message();
    } else if (!m_bWritable) {
        m_strOpenError = m_folder.Shown(opened).Message();
        if (m_file.Open(m_folder.CityFile(), RecordFile::Mode::Read))
            ReportFileError(QString::fromUtf8(kCityListReadOnly));
        else
            ReportFileError(QString::fromUtf8(kCityListUnreadable));
    }
    CityRecord first;
    if (ReadCityAt(m_file, 0, first).Got()) {
        m_record = first;
        m_nCurRecord = 0;
    } else {
        // No record: the form shows an empty one, without daylight saving.
        m_record = MakeEmptyCityRecord();
        m_nCurRecord = -1;
    }
    ShowCurrentRecord();
    UpdateModifyState();
}

void CCityListDlg::OnNextCity()
{
    CityRecord next;
    const RecordRead read = ReadCityAt(m_file, m_nCurRecord + 1, next);
    if (read.Failed()) {
        // A failed read is no end of the list: the cities after it are still there.
        ReportFileError(QString::fromStdString(m_folder.Shown(read.Failure()).Message()));
        return;
    }
    if (read.AtEnd()) {
        ShowWarning(QString::fromUtf8(kNoNextCity));
        return;
    }
    m_record = next;
    ++m_nCurRecord;
    ShowCurrentRecord();
}

void CCityListDlg::OnPreviousCity()
{
    if (m_nCurRecord <= 0) {
        ShowWarning(QString::fromUtf8(kNoPreviousCity));
        return;
    }
    CityRecord previous;
    if (!ReadCityAt(m_file, m_nCurRecord - 1, previous).Got()) {
        ReportFileError(QString::fromUtf8(kPreviousCityUnreadable)
                            .arg(QString::fromStdString(m_folder.Shown(m_folder.CityFile()))));
        return;
    }
    m_record = previous;
    --m_nCurRecord;
    ShowCurrentRecord();
}

void CCityListDlg::OnBrowseCities()
{
    CSelectCityDlg dlg(m_clocks, m_folder, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QByteArray chosen = dlg.m_strCity.toUtf8();
    const std::string_view name(chosen.constData(), static_cast<std::size_t>(chosen.size()));
    // The matching record, or the file's last one when none matches.
    std::int64_t nIndex = -1;
    CityRecord rec;
    for (std::int64_t i = 0; ReadCityAt(m_file, i, rec).Got(); ++i) {
        m_record = rec;
        nIndex = i;
        if (FieldEquals(rec.szCity, name))
            break;
    }
    if (nIndex < 0)
        m_record = MakeEmptyCityRecord();
    m_nCurRecord = nIndex;
    ShowCurrentRecord();
}

void CCityListDlg::OnModify()
{
    m_editor.Modify();
    ShowEditorButtons();
    Edit(IdCityList::City)->setFocus();
}

void CCityListDlg::OnAdd()
{
    if (!m_editor.Add())
        return;
    Edit(IdCityList::City)->clear();
    const MsgResult answer = ShowMessageBox(this, QString::fromUtf8(kCopyFieldsQuestion), kCaptionCopyFrom,
                                            MsgIcon::Question, MsgButtons::YesNo);
    ShowEditorButtons();
    if (answer != MsgResult::Yes) {
        for (int nId : {IdCityList::Country, IdCityList::ZoneHours, IdCityList::ZoneMinutes, IdCityList::BeginHour,
                        IdCityList::EndHour, IdCityList::DstHours})
            Edit(nId)->clear();
        m_pFacts->setPlainText(QString::fromUtf8(kNewCityFacts));
    }
    Edit(IdCityList::City)->setFocus();
}

void CCityListDlg::OnSave()
{
    const EditMode mode = m_editor.SaveMode();
    if (mode == EditMode::Browse)
        return;
    // With no current record there is nothing to rewrite: a new city is entered with Add.
    if (mode == EditMode::Modify && m_nCurRecord < 0) {
        ShowWarning(QString::fromUtf8(kNoCityToModify));
        return;
    }
    if (!UpdateData(true))
        return;
    const CityRecord previous = m_record;
    if (mode == EditMode::Modify) {
        StoreFields();
        if (!RewriteCityAt(m_file, m_nCurRecord, m_record)) {
            m_record = previous;
            ReportFileError(QString::fromUtf8(kCityNotSaved));
            return;
        }
        UpdateClockOfCity();
    } else {
        if (m_strCity.isEmpty()) {
            ShowWarning(QString::fromUtf8(kNoCityName));
            Edit(IdCityList::City)->setFocus();
            return;
        }
        if (m_strCountry.isEmpty()) {
            ShowWarning(QString::fromUtf8(kNoCountryName));
            Edit(IdCityList::Country)->setFocus();
            return;
        }
        StoreFields();
        const std::int64_t nIndex = m_bCreateOnAdd ? CreateCityFile() : AppendCityRecord(m_file, m_record);
        if (nIndex < 0) {
            m_record = previous;
            ReportFileError(QString::fromUtf8(kCityNotAdded));
            return;
        }
        m_nCurRecord = nIndex;
    }
    m_editor.Saved();
    UpdateModifyState();
    AnnounceRecordShown();
}

std::int64_t CCityListDlg::CreateCityFile()
{
    bool bWritten = false;
    const FileResult made = WriteNewFile(
        m_folder.CityFile(), std::string_view(reinterpret_cast<const char*>(&m_record), sizeof m_record), bWritten);
    if (!made || !bWritten) {
        m_strOpenError = made ? FileResult::Failure(m_folder.Shown(m_folder.CityFile()), "create", EEXIST).Message()
                              : m_folder.Shown(made).Message();
        return -1;
    }
    const FileResult opened = m_file.Open(m_folder.CityFile(), RecordFile::Mode::ReadWrite);
    m_bCreateOnAdd = false;
    m_bWritable = opened.Ok();
    if (!m_bWritable)
        m_strOpenError = m_folder.Shown(opened).Message();
    return 0;
}

void CCityListDlg::OnDelete()
{
    if (m_nCurRecord < 0) {
        ShowWarning(QString::fromUtf8(kNoCityToDelete));
        return;
    }
    m_editor.AskDelete();
    const MsgResult answer = ShowMessageBox(this, QString::fromUtf8(kDeleteCityQuestion), kCaptionConfirmation,
                                            MsgIcon::Question, MsgButtons::YesNo);
    if (answer != MsgResult::Yes) {
        m_editor.DeleteAnswered(false);
        return;
    }

    const std::int64_t k = m_nCurRecord;
    const std::int64_t n = m_file.Count();
    if (!DeleteCityAt(m_file, k)) {
        m_editor.DeleteAnswered(false);
        ReportFileError(QString::fromUtf8(kCityNotDeleted));
        return;
    }
    // Its clocks are no longer open: they are not saved at the exit, their windows stay.
    const std::string_view city = FieldView(m_record.szCity);
    for (int i = 0; i < m_clocks.Count(); ++i)
        if (m_clocks.At(i).strCity == city)
            m_clocks.MarkCityGone(i);

    // The record that followed the deleted one; after the last, the one before it. The former
    // last record now stands at k.
    if (k == n - 1)
        m_nCurRecord = k - 1;
    else if (k == n - 2)
        m_nCurRecord = k;
    else
        m_nCurRecord = k + 1;

    CityRecord rec;
    if (m_nCurRecord >= 0 && ReadCityAt(m_file, m_nCurRecord, rec).Got()) {
        m_record = rec;
    } else {
        m_nCurRecord = -1;
        m_record = MakeEmptyCityRecord();
    }
    ShowCurrentRecord();
    m_editor.DeleteAnswered(true);
    UpdateModifyState();
}

void CCityListDlg::OnCancelEdit()
{
    LoadFields();
    SetRuleLists(List(IdCityList::DstKind)->currentIndex());
    LoadFields();
    m_editor.Cancel();
    UpdateModifyState();
}

void CCityListDlg::OnKindChange()
{
    SetRuleLists(List(IdCityList::DstKind)->currentIndex());
}

void CCityListDlg::OnMonthChange(QComboBox* pMonth, QComboBox* pDays)
{
    if (List(IdCityList::DstKind)->currentIndex() != DstSpecificDates)
        return;
    const int nDay = pDays->currentIndex();
    const int nDays = DaysInMonth(pMonth->currentIndex());
    FillList(pDays, DayList(nDays), 0);
    pDays->setCurrentIndex(nDay < nDays ? nDay : -1);
}

void CCityListDlg::OnClose()
{
    // The fields are checked as for Save; nothing is written.
    if (!UpdateData(true))
        return;
    accept();
}

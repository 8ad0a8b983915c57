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

// nMonth is a list position, counted from 0. February has 28 days, so a rule can't name the 29th;
// -1, no month chosen, falls to the default of 31.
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
    // An empty text splits into one empty item, so this can't make an empty list; EmptyList does,
    // and LockList tells the two apart by the count.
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
// Returns the position selected.
int SelectPosition(QComboBox* pList, int nPosition)
{
    pList->setCurrentIndex(nPosition >= 0 && nPosition < pList->count() ? nPosition : -1);
    return pList->currentIndex();
}

// The box is the edit: ticking it modifies the city shown, clearing it drops the edit.
constexpr RecordEditorRules kCityListEditing{.bBoxIsEdit = true};

}  // namespace

CCityListDlg::CCityListDlg(ClockList& clocks, const WorkFolder& folder, QWidget* parent)
    : QDialog(parent), m_cities(folder.CityFile()), m_editor(kCityListEditing), m_record(MakeNewCity()),
      m_clocks(clocks), m_folder(folder)
{
    // The clock list follows what the dialog changes; the database goes with the dialog.
    m_cities.AddListener([&clocks](const CityChange& change) { clocks.FollowCityChange(change, CLocalTime::Now()); });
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
    for (std::size_t i = 0; i < std::size(kRuleLists); ++i)
        connect(List(kRuleLists[i]), &QComboBox::activated, this, [this, i] { m_bRuleTouched[i] = true; });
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
    } numbers[] = {{IdCityList::EndHour, m_record.rule.end.nHour},
                   {IdCityList::BeginHour, m_record.rule.begin.nHour},
                   {IdCityList::ZoneHours, m_record.offset.nHours},
                   {IdCityList::DstHours, m_record.rule.nHours},
                   {IdCityList::ZoneMinutes, m_record.offset.nMinutes}};
    for (const auto& n : numbers)
        if (Edit(n.nId)->text() != QString::number(n.nValue))
            return true;
    return List(IdCityList::EarlierLater)->currentIndex() != m_nLoadedSide ||
        List(IdCityList::DstKind)->currentIndex() != m_nLoadedKind;
}

// OnSave returns nothing, so the outcome is found by asking a second time. With nothing unsaved
// the answer is true and no write takes place.
bool CCityListDlg::SaveUnsavedEdits()
{
    if (HasUnsavedEdits())
        OnSave();
    return !HasUnsavedEdits();
}

void CCityListDlg::showEvent(QShowEvent* pEvent)
{
    // A dialog can be shown more than once; the flag keeps a later showing from opening the file
    // again and replacing the record on the form.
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
    m_cities.Close();
    QDialog::closeEvent(pEvent);
}

// -- Data exchange --------------------------------------------------------------------------------

bool CCityListDlg::UpdateData(bool bSaveAndValidate)
{
    // This direction checks nothing and can't fail. The other one fills the members alone;
    // m_record stays as it was until StoreFields.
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
    // The hours are those of a 12-hour clock, with the half of the day in the AM/PM lists. The
    // largest limit is 59, so neither the cast below nor LowByte in StoreFields can change a
    // value.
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
    m_strCity = QString::fromStdString(m_record.strName);
    m_strCountry = QString::fromStdString(m_record.strCountry);
    m_strFacts = QString::fromStdString(m_record.strFacts);
    m_nEndHour = static_cast<qint16>(m_record.rule.end.nHour);
    m_nBeginHour = static_cast<qint16>(m_record.rule.begin.nHour);
    m_nZoneHours = static_cast<qint16>(m_record.offset.nHours);
    m_nDstHours = static_cast<qint16>(m_record.rule.nHours);
    m_nZoneMinutes = static_cast<qint16>(m_record.offset.nMinutes);
    m_nLoadedSide = SelectPosition(List(IdCityList::EarlierLater), m_record.offset.bEast ? 1 : 0);
    m_nLoadedKind = SelectPosition(List(IdCityList::DstKind), m_record.rule.kind);
    const DaylightPoint& begin = m_record.rule.begin;
    const DaylightPoint& end = m_record.rule.end;
    const int rule[] = {begin.nAmPm, begin.nWeekOrDay, begin.nWeekday, begin.nMonth,
                        end.nAmPm,   end.nWeekOrDay,   end.nWeekday,   end.nMonth};
    for (std::size_t i = 0; i < std::size(kRuleLists); ++i) {
        m_nLoadedRule[i] = SelectPosition(List(kRuleLists[i]), rule[i]);
        m_bRuleTouched[i] = false;
    }
    UpdateData(false);
}

CityInfo CCityListDlg::StoreFields() const
{
    CityInfo city = m_record;
    if (auto bytes = EditedFieldBytes(m_strCity, city.strName))
        city.strName = std::move(*bytes);
    if (auto bytes = EditedFieldBytes(m_strCountry, city.strCountry))
        city.strCountry = std::move(*bytes);
    if (auto bytes = EditedFieldBytes(m_strFacts, city.strFacts))
        city.strFacts = std::move(*bytes);
    city.rule.end.nHour = m_nEndHour;
    city.rule.begin.nHour = m_nBeginHour;
    city.offset.nHours = m_nZoneHours;
    city.rule.nHours = m_nDstHours;
    city.offset.nMinutes = m_nZoneMinutes;
    // A list left at the position it was loaded with keeps the value read, even one that it
    // can't show.
    const auto chosen = [](QComboBox* pList, int nLoaded, int nValue) {
        const int nNow = pList->currentIndex();
        return nNow == nLoaded ? nValue : nNow;
    };
    city.offset.bEast = chosen(List(IdCityList::EarlierLater), m_nLoadedSide, city.offset.bEast ? 1 : 0) == 1;
    city.rule.kind = static_cast<DstKind>(chosen(List(IdCityList::DstKind), m_nLoadedKind, city.rule.kind));
    DaylightPoint& begin = city.rule.begin;
    DaylightPoint& end = city.rule.end;
    int* rule[] = {&begin.nAmPm, &begin.nWeekOrDay, &begin.nWeekday, &begin.nMonth,
                   &end.nAmPm,   &end.nWeekOrDay,   &end.nWeekday,   &end.nMonth};
    for (std::size_t i = 0; i < std::size(kRuleLists); ++i)
        *rule[i] = m_bRuleTouched[i] ? List(kRuleLists[i])->currentIndex()
                                     : chosen(List(kRuleLists[i]), m_nLoadedRule[i], *rule[i]);
    return city;
}

void CCityListDlg::ShowCity(std::int64_t nIndex)
{
    const CityRead read = m_cities.Read(nIndex);
    m_nCurRecord = read.read.Got() ? nIndex : -1;
    m_record = read.read.Got() ? read.city : MakeNewCity();
    ShowCurrentRecord();
}

// -- Shared steps ---------------------------------------------------------------------------------

void CCityListDlg::SetRuleLists(int nKind, int nBeginMonth, int nEndMonth)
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
            FillList(List(IdCityList::BeginWeekOrDay), DayList(DaysInMonth(nBeginMonth)), 0);
            FillList(List(IdCityList::EndWeekOrDay), DayList(DaysInMonth(nEndMonth)), 0);
            EmptyList(List(IdCityList::BeginWeekday));
            EmptyList(List(IdCityList::EndWeekday));
        }
        FillList(List(IdCityList::BeginMonth), kCityListMonths, nBeginMonth);
        FillList(List(IdCityList::EndMonth), kCityListMonths, nEndMonth);
        for (int nId : kRuleLists)
            List(nId)->setEnabled(nKind == DstRelativeDates ||
                                  (nId != IdCityList::BeginWeekday && nId != IdCityList::EndWeekday));
        for (int nId : kRuleNumbers)
            Edit(nId)->setReadOnly(false);
        break;
    default: break;
    }
}

void CCityListDlg::SetRuleListsOfRecord()
{
    // A rule on specific dates shows the days of its own months: a day past the 30th of a
    // default April would show no day, and a save would store none.
    const auto month = [](int nMonth, int nDefault) { return nMonth >= 0 && nMonth < 12 ? nMonth : nDefault; };
    SetRuleLists(m_record.rule.kind, month(m_record.rule.begin.nMonth, kApril),
                 month(m_record.rule.end.nMonth, kOctober));
}

void CCityListDlg::LockRuleLists()
{
    for (int nId : kRuleLists)
        LockRuleList(List(nId));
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

void CCityListDlg::LockRuleList(QComboBox* pList)
{
    // The rule lists are greyed while browsing, as the rest of the rule is locked.
    SetListReadOnly(pList, false);
    pList->setEnabled(false);
}

void CCityListDlg::ShowCurrentRecord()
{
    SetRuleListsOfRecord();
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
              .arg(QString::fromStdString(m_record.strName), QString::fromStdString(m_record.strCountry));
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
        SetRuleListsOfRecord();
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
            LockRuleList(List(nId));
        }
    }
    SetEditReadOnly(Edit(IdCityList::City), !bEditable);
    SetEditReadOnly(Edit(IdCityList::Country), !bEditable);
    SetEditReadOnly(m_pFacts, !bEditable);
    for (int nId : kNumberEdits)
        SetEditReadOnly(Edit(nId), !bEditable);
}

// Also called alone by OnModify and OnAdd, since UpdateModifyState would reload the form if the
// box were clear. The three buttons for browsing share one state, so they go on and off together.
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

void CCityListDlg::ReportFileError(const QString& strWhat, const FileResult& failure)
{
    ShowMessageBox(this, strWhat + u'\n' + QString::fromStdString(m_folder.Shown(failure).Message()), kAppTitle,
                   MsgIcon::Stop);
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
    // opened for writing, or read whole, the cities read can still be browsed.
    m_cities.Open();
    if (m_cities.Unreadable())
        ReportFileError(QString::fromUtf8(kCityListUnreadable), m_cities.OpenFailure());
    else if (!m_cities.ReadFailure())
        ReportFileError(QString::fromUtf8(kCityListCutShort), m_cities.ReadFailure());
    else if (!m_cities.OpenFailure() && !m_cities.Missing())
        ReportFileError(QString::fromUtf8(kCityListReadOnly), m_cities.OpenFailure());
    // No city: the form shows an empty one, without daylight saving.
    ShowCity(0);
    UpdateModifyState();
}

void CCityListDlg::OnNextCity()
{
    const CityRead read = m_cities.Read(m_nCurRecord + 1);
    if (read.read.Failed()) {
        // A failed read is no end of the list: the cities after it are still there.
        ReportFileError(QString::fromUtf8(kNextCityUnreadable), read.read.Failure());
        return;
    }
    if (read.read.AtEnd()) {
        ShowWarning(QString::fromUtf8(kNoNextCity));
        return;
    }
    m_record = read.city;
    ++m_nCurRecord;
    ShowCurrentRecord();
}

void CCityListDlg::OnPreviousCity()
{
    if (m_nCurRecord <= 0) {
        ShowWarning(QString::fromUtf8(kNoPreviousCity));
        return;
    }
    const CityRead read = m_cities.Read(m_nCurRecord - 1);
    if (!read.read.Got()) {
        ReportFileError(
            QString::fromUtf8(kPreviousCityUnreadable).arg(QString::fromStdString(m_folder.Shown(m_folder.CityFile()))),
            read.read.Failure());
        return;
    }
    m_record = read.city;
    --m_nCurRecord;
    ShowCurrentRecord();
}

void CCityListDlg::OnBrowseCities()
{
    CSelectCityDlg dlg(m_clocks, m_folder, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const std::int64_t nIndex = m_cities.IndexOf(ToBytes(dlg.m_strCity));
    if (nIndex < 0 && !m_cities.ReadFailure()) {
        // The city may stand past the failed read: it is not taken as gone.
        ReportFileError(QString::fromUtf8(kNextCityUnreadable), m_cities.ReadFailure());
        return;
    }
    // The matching city, or the last one when none matches.
    ShowCity(nIndex >= 0 ? nIndex : m_cities.Count() - 1);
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
    // The editor is already adding and the name is already cleared when the question comes, so Yes
    // keeps everything but the name. m_record is not touched, and OnCancelEdit can bring the old
    // city back from it.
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
    // A city without a name could never be picked or found again.
    if (m_strCity.isEmpty()) {
        ShowWarning(QString::fromUtf8(kNoCityName));
        Edit(IdCityList::City)->setFocus();
        return;
    }
    if (mode == EditMode::Add && m_strCountry.isEmpty()) {
        ShowWarning(QString::fromUtf8(kNoCountryName));
        Edit(IdCityList::Country)->setFocus();
        return;
    }
    const CityInfo city = StoreFields();
    std::int64_t nIndex = m_nCurRecord;
    if (mode == EditMode::Modify) {
        if (const FileResult written = m_cities.Modify(m_nCurRecord, city); !written) {
            ReportFileError(QString::fromUtf8(kCityNotSaved), written);
            return;
        }
    } else {
        const CityDatabase::Added added = m_cities.Add(city);
        if (!added.written) {
            ReportFileError(QString::fromUtf8(kCityNotAdded), added.written);
            return;
        }
        nIndex = added.nIndex;
    }
    m_nCurRecord = nIndex;
    m_record = m_cities.Read(nIndex).city;
    m_editor.Saved();
    UpdateModifyState();
    AnnounceRecordShown();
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
    const std::int64_t n = m_cities.Count();
    const FileReplaced deleted = m_cities.Delete(k);
    if (!deleted.written) {
        m_editor.DeleteAnswered(false);
        ReportFileError(QString::fromUtf8(kCityNotDeleted), deleted.written);
        return;
    }
    // The city that followed the deleted one; after the last, the one before it. The former last
    // city now stands at k.
    std::int64_t nNext = k + 1;
    if (k == n - 1)
        nNext = k - 1;
    else if (k == n - 2)
        nNext = k;
    ShowCity(nNext);
    m_editor.DeleteAnswered(true);
    UpdateModifyState();
    if (!deleted.reopened)
        ReportFileError(QString::fromUtf8(kCityDeletedNotReopened), deleted.reopened);
}

void CCityListDlg::OnCancelEdit()
{
    m_editor.Cancel();
    UpdateModifyState();
}

void CCityListDlg::OnKindChange()
{
    SetRuleLists(List(IdCityList::DstKind)->currentIndex(), kApril, kOctober);
    std::fill(std::begin(m_bRuleTouched), std::end(m_bRuleTouched), true);
}

void CCityListDlg::OnMonthChange(QComboBox* pMonth, QComboBox* pDays)
{
    if (List(IdCityList::DstKind)->currentIndex() != DstSpecificDates)
        return;
    const int nDay = pDays->currentIndex();
    const int nDays = DaysInMonth(pMonth->currentIndex());
    FillList(pDays, DayList(nDays), 0);
    pDays->setCurrentIndex(nDay < nDays ? nDay : -1);
    // The day shown now is the user's doing, none included.
    for (std::size_t i = 0; i < std::size(kRuleLists); ++i)
        if (List(kRuleLists[i]) == pDays)
            m_bRuleTouched[i] = true;
}

// A refused field keeps the dialog open. Fields that pass change the members only, not m_record.
void CCityListDlg::OnClose()
{
    // The fields are checked as for Save; nothing is written.
    if (!UpdateData(true))
        return;
    accept();
}

#include "alarmdialogs/alarmsdlg.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "citydialogs/selectcitydlg.h"
#include "platform/accessibility.h"
#include "platform/alertsignals.h"
#include "platform/ddx.h"
#include "platform/filechooser.h"
#include "platform/messagebox.h"
#include "platform/narrowarrow.h"
#include "platform/recordtext.h"
#include "resources/dlg_alarms.h"
#include "resources/messages.h"
#include "resources/platformtexts.h"
#include "settings/settings.h"
#include "startup/workfolder.h"
#include "timemodel/clocklist.h"
#include "timemodel/localtime.h"
#include "timemodel/recordeditor.h"

namespace {

QString Text(const char* pText)
{
    return QString::fromUtf8(pText);
}

// The name as Qt's case-insensitive comparison sees it: every UTF-16 unit folded on its own, a
// low surrogate together with the high one before it. Two keys compare as plain strings exactly
// as their names compare without regard to case, and a name begins with a text, in any case,
// exactly when its key begins with the text's key.
QString FoldedKey(const QString& name)
{
    QString key(name.size(), Qt::Uninitialized);
    char16_t* pKey = reinterpret_cast<char16_t*>(key.data());
    char16_t last = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t ch = name[i].unicode();
        if (QChar::isLowSurrogate(ch) && QChar::isHighSurrogate(last))
            pKey[i] = QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(last, ch)));
        else
            pKey[i] = static_cast<char16_t>(QChar::toCaseFolded(char32_t{ch}));
        last = ch;
    }
    return key;
}

// The key of a name as the file holds it.
QString FoldedKey(const std::string& bytes)
{
    return FoldedKey(QString::fromUtf8(bytes));
}

// A folded key as fixed-size bytes for sorting many names at once: each UTF-16 unit high byte
// first, zeros after the last. memcmp orders them as the keys compare, since a name holds no NUL.
// The longest name, a field without its terminator read as Latin-1, has one unit per byte.
constexpr std::size_t kSortKeyBytes = 2 * (kAlarmEventBytes + 1);

void AppendSortKey(std::vector<unsigned char>& keys, const QString& key)
{
    const std::size_t nAt = keys.size();
    keys.resize(nAt + kSortKeyBytes, 0);
    const qsizetype nUnits = std::min<qsizetype>(key.size(), kSortKeyBytes / 2);
    for (qsizetype i = 0; i < nUnits; ++i) {
        const char16_t unit = key[i].unicode();
        keys[nAt + 2 * static_cast<std::size_t>(i)] = static_cast<unsigned char>(unit >> 8);
        keys[nAt + 2 * static_cast<std::size_t>(i) + 1] = static_cast<unsigned char>(unit & 0xFF);
    }
}

// The dialog's font can be wider than the one the template was drawn for, more so at some scale
// factors of the screen: the frame of the editing buttons grows about their middle until its
// title, the "Activate Modify" box, fits inside it (as far as the dialog's edge allows), and the
// "Remote" button takes the room it needs up to that frame.
void FitTexts(QDialog* pDialog)
{
    auto* pFrame = pDialog->findChild<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly);
    auto* pBox = Control<QCheckBox>(pDialog, IdAlarms::ActivateModify);
    auto* pRemote = Control<QRadioButton>(pDialog, IdAlarms::Remote);
    if (!pFrame || !pBox || !pRemote)
        return;
    QRect frame = pFrame->geometry();
    const int nMargin = pBox->x() - frame.x();
    const int cxBox = pBox->sizeHint().width();
    const int cxNeeded = cxBox + 2 * nMargin;
    if (cxNeeded > frame.width()) {
        const int nRightmost = pDialog->width() - nMargin / 2;
        int nLeft = frame.center().x() - cxNeeded / 2;
        nLeft -= std::max(0, nLeft + cxNeeded - nRightmost);
        frame.setLeft(nLeft);
        frame.setWidth(cxNeeded);
        pFrame->setGeometry(frame);
    }
    pBox->setGeometry(frame.x() + nMargin, pBox->y(), std::max(pBox->width(), cxBox), pBox->height());

    const QRect remote = pRemote->geometry();
    const int cxRoom = frame.x() - nMargin / 2 - remote.x();
    pRemote->resize(std::max(remote.width(), std::min(pRemote->sizeHint().width(), cxRoom)), remote.height());
}

QString ListText(const QComboBox* pList)
{
    return pList->currentIndex() >= 0 ? pList->currentText() : QString();
}

// Modify and Add open the record's fields until Cancel, Save or Delete; the busy buttons say so;
// the editing buttons stay after a deletion.
constexpr RecordEditorRules kAlarmsEditing{.bBusyCaptions = true, .bToolsAfterDeletion = true};

// A number of the alarm as the dialog's unsigned 16-bit member holds it (-1 as 65535).
quint16 UnsignedMember(int n)
{
    return static_cast<quint16>(static_cast<qint16>(n));
}

// The list's position for a value, -1 (nothing selected) for a value it has no entry for.
int ListPosition(int nValue, const QComboBox* pList)
{
    return nValue >= 0 && nValue < pList->count() ? nValue : -1;
}

// A frequency the list has no entry for (one that never goes off) shows no entry.
int FrequencyPosition(AlarmFrequency frequency)
{
    if (frequency == AlarmWeekdays)
        return kWeekdaysPosition;
    return frequency >= AlarmDaily && frequency <= AlarmYearly ? static_cast<int>(frequency) : -1;
}

// The Sound list's entries carry their sound: its kind and name.
constexpr int kSoundKindRole = Qt::UserRole;
constexpr int kSoundNameRole = Qt::UserRole + 1;
constexpr int kChooseFileKind = -1;

// The theme's sounds and the default are offered by their names; others by their ids.
QString ThemeSoundName(const std::string& strId)
{
    const QStringList names = Text(kAlarmThemeSoundNames).split(u',');
    for (std::size_t i = 0; i < kAlarmThemeSounds.size(); ++i)
        if (strId == kAlarmThemeSounds[i] && static_cast<qsizetype>(i) < names.size())
            return names[static_cast<qsizetype>(i)];
    return QString::fromStdString(strId);
}

void AddSoundEntry(QComboBox* pList, int nRow, const QString& text, int nKind, const QString& name)
{
    pList->insertItem(nRow, text);
    pList->setItemData(nRow, nKind, kSoundKindRole);
    pList->setItemData(nRow, name, kSoundNameRole);
}

}  // namespace

AlarmSoundToPlay SoundToPlay(const AlarmSound& sound)
{
    AlarmSoundToPlay play;
    const QString name = QString::fromStdString(sound.strName);
    if (sound.kind == AlarmSound::Kind::Theme)
        play.strEventId = name;
    else if (sound.kind == AlarmSound::Kind::File)
        play.strFile = name;
    return play;
}

CAlarmsDlg::CAlarmsDlg(ClockList& clocks, const WorkFolder& folder, SettingsStore& settings, QWidget* parent)
    : QDialog(parent), m_strAmPm(Text(kAlarmAmPm).section(u',', 0, 0)), m_editor(kAlarmsEditing), m_clocks(clocks),
      m_folder(folder), m_settings(settings)
{
    BuildDialog(this, DlgAlarms());
    FitTexts(this);
    m_pEventList = Control<QListWidget>(this, IdAlarms::EventList);
    m_pEvent = Control<QLineEdit>(this, IdAlarms::Event);
    m_pMonth = Control<QComboBox>(this, IdAlarms::Month);
    m_pDay = Control<QLineEdit>(this, IdAlarms::Day);
    m_pHour = Control<QLineEdit>(this, IdAlarms::Hour);
    m_pMinute = Control<QLineEdit>(this, IdAlarms::Minute);
    m_pAmPm = Control<QComboBox>(this, IdAlarms::AmPm);
    m_pLocation = Control<QRadioButton>(this, IdAlarms::Local)->group();
    m_pCity = Control<QLineEdit>(this, IdAlarms::City);
    m_pCountry = Control<QLineEdit>(this, IdAlarms::Country);
    m_pFrequency = Control<QComboBox>(this, IdAlarms::Frequency);
    m_pAdvance = Control<QLineEdit>(this, IdAlarms::Advance);
    m_pMessage = Control<QPlainTextEdit>(this, IdAlarms::Message);
    m_pStatus = Control<QComboBox>(this, IdAlarms::Status);
    m_pSound = Control<QComboBox>(this, IdAlarms::Sound);
    AddSoundEntry(m_pSound, 0, Text(kAlarmSoundDefault), static_cast<int>(AlarmSound::Kind::Default), QString());
    for (const char* pId : kAlarmThemeSounds)
        AddSoundEntry(m_pSound, m_pSound->count(), ThemeSoundName(pId), static_cast<int>(AlarmSound::Kind::Theme),
                      QString::fromUtf8(pId));
    AddSoundEntry(m_pSound, m_pSound->count(), Text(kChooseSoundFile), kChooseFileKind, QString());
    m_pSound->setCurrentIndex(0);
    connect(m_pSound, &QComboBox::activated, this, &CAlarmsDlg::OnSoundChosen);
    connect(Button(IdAlarms::Play), &QPushButton::clicked, this, &CAlarmsDlg::OnPlay);
    m_pActivate = Control<QCheckBox>(this, IdAlarms::ActivateModify);
    const int dayIds[] = {IdAlarms::DaysSunday,   IdAlarms::DaysMonday, IdAlarms::DaysTuesday, IdAlarms::DaysWednesday,
                          IdAlarms::DaysThursday, IdAlarms::DaysFriday, IdAlarms::DaysSaturday};
    for (std::size_t i = 0; i < m_dayBoxes.size(); ++i) {
        m_dayBoxes[i] = Control<QCheckBox>(this, dayIds[i]);
        // While browsing the days can be reached and read, not changed: a click is undone (a
        // disabled box's text would be too faint to read).
        connect(m_dayBoxes[i], &QCheckBox::clicked, this, [this, pBox = m_dayBoxes[i]](bool bTicked) {
            if (!m_editor.FieldsEditable())
                pBox->setChecked(!bTicked);
        });
    }
    connect(m_pFrequency, &QComboBox::currentIndexChanged, this, &CAlarmsDlg::UpdateDayBoxes);

    // The am/pm list is 24 dialog units wide, made for a slim arrow.
    UseNarrowArrow(m_pAmPm);
    // The message scrolls as the caret moves; it has no scroll bars.
    m_pMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pEventList->setSelectionMode(QAbstractItemView::SingleSelection);

    connect(m_pActivate, &QCheckBox::clicked, this, [this](bool bTicked) {
        m_editor.SetBoxTicked(bTicked);
        ShowEditorState();
    });
    connect(Button(IdAlarms::Modify), &QPushButton::clicked, this, &CAlarmsDlg::OnModify);
    connect(Button(IdAlarms::Add), &QPushButton::clicked, this, &CAlarmsDlg::OnAdd);
    connect(Button(IdAlarms::Save), &QPushButton::clicked, this, &CAlarmsDlg::OnSave);
    connect(Button(IdAlarms::Delete), &QPushButton::clicked, this, &CAlarmsDlg::OnDelete);
    connect(Button(IdAlarms::Cancel), &QPushButton::clicked, this, &CAlarmsDlg::OnCancelEdit);
    connect(Button(IdAlarms::BrowseCities), &QPushButton::clicked, this, &CAlarmsDlg::OnBrowseCities);
    connect(Button(IdAlarms::Close), &QPushButton::clicked, this, &CAlarmsDlg::OnClose);
    ConnectHelpButton(this);
    connect(m_pEventList, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_bProgrammatic)
            OnEventListChange();
    });
    // A click on the entry already highlighted changes no selection, yet shows its alarm when
    // another is shown.
    connect(m_pEventList, &QListWidget::clicked, this,
            [this](const QModelIndex& index) { OnEntryClicked(index.row()); });
    m_book.AddListener([this](const AlarmChange& change) {
        std::vector<AlarmSoundChoice> sounds = m_settings.AlarmSounds();
        FollowAlarmChange(sounds, change);
        m_settings.SetAlarmSounds(std::move(sounds));
        OnAlarmChange(change);
    });
}

CAlarmsDlg::~CAlarmsDlg() = default;

QPushButton* CAlarmsDlg::Button(int nId) const
{
    return Control<QPushButton>(this, nId);
}

void CAlarmsDlg::showEvent(QShowEvent* pEvent)
{
    if (!m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
    }
    QDialog::showEvent(pEvent);
}

// -- Data exchange --------------------------------------------------------------------------------

void CAlarmsDlg::SelectListText(QComboBox* pList, const QString& text)
{
    for (int i = 0; i < pList->count(); ++i) {
        if (pList->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            pList->setCurrentIndex(i);
            return;
        }
    }
}

void CAlarmsDlg::SelectEventEntry(const QString& text)
{
    // In the list sorted by key, the entries beginning with the text stand together from the
    // first key not below the text's.
    const QString prefix = FoldedKey(text);
    const auto it =
        std::lower_bound(m_entries.begin(), m_entries.end(), prefix,
                         [](const EventEntry& entry, const QString& key) { return FoldedKey(entry.bytes) < key; });
    if (it == m_entries.end() || !FoldedKey(it->bytes).startsWith(prefix))
        return;
    const bool bWas = std::exchange(m_bProgrammatic, true);
    m_pEventList->setCurrentRow(static_cast<int>(it - m_entries.begin()), QItemSelectionModel::ClearAndSelect);
    m_bProgrammatic = bWas;
}

void CAlarmsDlg::SelectCurrentEntry()
{
    const EventEntry current{m_record.Value().strEvent, m_nCurrent};
    const auto it = EntryPlace(current);
    const bool bWas = std::exchange(m_bProgrammatic, true);
    if (m_nCurrent >= 0 && it != m_entries.end() && it->nIndex == current.nIndex && it->bytes == current.bytes) {
        m_pEventList->setCurrentRow(static_cast<int>(it - m_entries.begin()), QItemSelectionModel::ClearAndSelect);
    } else {
        m_pEventList->clearSelection();
        m_pEventList->setCurrentIndex(QModelIndex());
    }
    m_bProgrammatic = bWas;
}

bool CAlarmsDlg::UpdateData(bool bSaveAndValidate)
{
    if (!bSaveAndValidate) {
        SelectListText(m_pMonth, m_strMonth);
        m_pCity->setText(m_strCity);
        m_pCountry->setText(m_strCountry);
        m_pAdvance->setText(QString::number(m_nAdvance));
        m_pEvent->setText(m_strEvent);
        SelectListText(m_pFrequency, m_strFrequency);
        // The highlighted entry is the alarm shown, whatever entry was highlighted before.
        SelectCurrentEntry();
        m_pMessage->setPlainText(ToEditText(m_strMessage));
        SelectListText(m_pStatus, m_strStatus);
        SelectListText(m_pAmPm, m_strAmPm);
        m_pHour->setText(QString::number(m_nHour));
        m_pMinute->setText(QString::number(m_nMinute));
        m_pDay->setText(QString::number(m_nDay));
        m_pLocation->setExclusive(false);
        Control<QRadioButton>(this, IdAlarms::Local)->setChecked(m_nLocation == 0);
        Control<QRadioButton>(this, IdAlarms::Remote)->setChecked(m_nLocation == 1);
        m_pLocation->setExclusive(true);
        for (std::size_t i = 0; i < m_dayBoxes.size(); ++i)
            m_dayBoxes[i]->setChecked((m_nWeekdays & WeekdayBit(static_cast<int>(i))) != 0);
        ShowSound(m_sound);
        return true;
    }

    // Each member takes its value as soon as its rule passes; the first refusal stops the rest.
    m_strMonth = ListText(m_pMonth);
    // A name taken from a record fits its field as its bytes, whatever its text counts.
    if (!ShowsBytes(m_pCity->text(), m_strCityBytes)) {
        const auto city = DdxText(this, m_pCity, kMaxCity, DataExchangeTexts());
        if (!city)
            return false;
        m_strCity = *city;
    } else {
        m_strCity = m_pCity->text();
    }
    if (!ShowsBytes(m_pCountry->text(), m_strCountryBytes)) {
        const auto country = DdxText(this, m_pCountry, kMaxCountry, DataExchangeTexts());
        if (!country)
            return false;
        m_strCountry = *country;
    } else {
        m_strCountry = m_pCountry->text();
    }
    const auto advance = DdxInt(this, m_pAdvance, 0, 59, DataExchangeTexts());
    if (!advance)
        return false;
    m_nAdvance = static_cast<quint16>(*advance);
    const auto event = DdxText(this, m_pEvent, kMaxEvent, DataExchangeTexts());
    if (!event)
        return false;
    m_strEvent = *event;
    m_strFrequency = ListText(m_pFrequency);
    m_nWeekdays = 0;
    for (std::size_t i = 0; i < m_dayBoxes.size(); ++i)
        if (m_dayBoxes[i]->isChecked())
            m_nWeekdays = static_cast<std::uint8_t>(m_nWeekdays | WeekdayBit(static_cast<int>(i)));
    const QList<QListWidgetItem*> selected = m_pEventList->selectedItems();
    m_strListSel = selected.isEmpty() ? QString() : selected.first()->text();
    // Refused rather than cut, so a saved message is always the whole message.
    const auto message =
        DdxText(this, m_pMessage, ToStoredText(m_pMessage->toPlainText()), kMaxMessage, DataExchangeTexts());
    if (!message)
        return false;
    m_strMessage = *message;
    m_strStatus = ListText(m_pStatus);
    m_strAmPm = ListText(m_pAmPm);
    m_sound = SoundAt(m_pSound->currentIndex());
    const auto hour = DdxInt(this, m_pHour, 1, 12, DataExchangeTexts());
    if (!hour)
        return false;
    m_nHour = static_cast<quint16>(*hour);
    const auto minute = DdxInt(this, m_pMinute, 0, 59, DataExchangeTexts());
    if (!minute)
        return false;
    m_nMinute = static_cast<quint16>(*minute);
    const auto day = DdxInt(this, m_pDay, 1, 31, DataExchangeTexts());
    if (!day)
        return false;
    m_nDay = static_cast<quint16>(*day);
    const int nChecked = m_pLocation->checkedId();
    m_nLocation = nChecked == IdAlarms::Local ? 0 : nChecked == IdAlarms::Remote ? 1 : -1;
    return true;
}

// -- Shared steps ---------------------------------------------------------------------------------

void CAlarmsDlg::FillCombo(QComboBox* pList, const QString& strItems, int nPosition)
{
    const QStringList items = strItems.split(u',');
    pList->addItems(items);
    pList->setCurrentIndex(nPosition >= 0 && nPosition <= items.size() - 1 ? nPosition : 0);
}

std::vector<CAlarmsDlg::EventEntry>::const_iterator CAlarmsDlg::EntryPlace(const EventEntry& entry) const
{
    const QString key = FoldedKey(entry.bytes);
    return std::lower_bound(m_entries.begin(), m_entries.end(), entry,
                            [&key](const EventEntry& e, const EventEntry& wanted) {
                                const int nOrder = FoldedKey(e.bytes).compare(key);
                                return nOrder != 0 ? nOrder < 0 : e.nIndex < wanted.nIndex;
                            });
}

void CAlarmsDlg::FillEventList()
{
    if (FileResult read = FillEventList([this](const AlarmVisitor& onAlarm) { return m_book.ForEachAlarm(onAlarm); });
        !read)
        ReportReadFailure(read);
}

FileResult CAlarmsDlg::FillEventList(const std::function<FileResult(const AlarmVisitor&)>& read)
{
    std::vector<EventEntry> entries;
    std::vector<QString> names;
    std::vector<unsigned char> keys;
    FileResult result = read([&](std::int64_t nIndex, const CAlarm& alarm) {
        // The book is open once it hands on an alarm.
        if (entries.empty()) {
            const auto nCount = static_cast<std::size_t>(std::max<std::int64_t>(m_book.Count(), 0));
            entries.reserve(nCount);
            names.reserve(nCount);
            keys.reserve(nCount * kSortKeyBytes);
        }
        names.push_back(QString::fromUtf8(alarm.strEvent));
        AppendSortKey(keys, FoldedKey(names.back()));
        entries.push_back(EventEntry{alarm.strEvent, nIndex});
    });
    // Sorted once, without regard to case; equal names keep their file order. Sorting positions
    // over one block of keys keeps the many comparisons in the cache.
    std::vector<std::uint32_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    std::sort(order.begin(), order.end(), [&keys](std::uint32_t a, std::uint32_t b) {
        const int nOrder = std::memcmp(&keys[a * kSortKeyBytes], &keys[b * kSortKeyBytes], kSortKeyBytes);
        return nOrder != 0 ? nOrder < 0 : a < b;
    });
    QStringList list;
    list.reserve(static_cast<qsizetype>(order.size()));
    m_entries.clear();
    m_entries.reserve(order.size());
    for (std::uint32_t i : order) {
        list.append(std::move(names[i]));
        m_entries.push_back(std::move(entries[i]));
    }

    const bool bWas = std::exchange(m_bProgrammatic, true);
    m_pEventList->clear();
    // Every entry is one line of at most 24 characters: the list lays out from the first
    // entry's size instead of measuring each of what may be 100 000 names.
    m_pEventList->setUniformItemSizes(true);
    // All names in one insertion, not one at a time.
    m_pEventList->addItems(list);
    m_bProgrammatic = bWas;
    return result;
}

void CAlarmsDlg::UpdateEventList(const std::vector<EventEntry>& removed, std::vector<EventEntry> added)
{
    const bool bWas = std::exchange(m_bProgrammatic, true);
    // As after filling the list anew: nothing selected, no current entry.
    m_pEventList->clearSelection();
    m_pEventList->setCurrentIndex(QModelIndex());
    bool bInStep = true;
    for (const EventEntry& entry : removed) {
        const auto it = EntryPlace(entry);
        if (it == m_entries.end() || it->nIndex != entry.nIndex || it->bytes != entry.bytes) {
            bInStep = false;
            break;
        }
        delete m_pEventList->takeItem(static_cast<int>(it - m_entries.begin()));
        m_entries.erase(it);
    }
    if (bInStep) {
        for (EventEntry& entry : added) {
            const auto it = EntryPlace(entry);
            m_pEventList->insertItem(static_cast<int>(it - m_entries.begin()), QString::fromUtf8(entry.bytes));
            m_entries.insert(it, std::move(entry));
        }
    }
    m_bProgrammatic = bWas;
    // The list no longer matches the file as the dialog knows it: read the file again.
    if (!bInStep)
        FillEventList();
}

void CAlarmsDlg::RecordToFields()
{
    const CAlarm& alarm = m_record.Value();
    m_nLocation = static_cast<qint16>(alarm.location);
    m_strEvent = QString::fromUtf8(alarm.strEvent);
    m_strCityBytes = alarm.strCity;
    m_strCountryBytes = alarm.strCountry;
    m_strCity = QString::fromStdString(m_strCityBytes);
    m_strCountry = QString::fromStdString(m_strCountryBytes);
    m_pMonth->setCurrentIndex(ListPosition(alarm.nMonth, m_pMonth));
    m_nDay = UnsignedMember(alarm.nDay);
    m_nHour = UnsignedMember(alarm.nHour);
    m_pAmPm->setCurrentIndex(alarm.bPm ? 1 : 0);
    m_nMinute = UnsignedMember(alarm.nMinute);
    m_pFrequency->setCurrentIndex(FrequencyPosition(alarm.frequency));
    m_nWeekdays = alarm.nWeekdays;
    m_nAdvance = UnsignedMember(alarm.nAdvance);
    m_strMessage = QString::fromUtf8(alarm.strMessage);
    m_pStatus->setCurrentIndex(alarm.bEnabled ? 0 : 1);
    m_sound =
        m_nCurrent >= 0 ? SoundOfAlarm(m_settings.AlarmSounds(), AlarmRef{m_nCurrent, alarm.strEvent}) : AlarmSound();
    m_strMonth = ListText(m_pMonth);
    m_strAmPm = ListText(m_pAmPm);
    m_strFrequency = ListText(m_pFrequency);
    m_strStatus = ListText(m_pStatus);
}

CAlarm CAlarmsDlg::FieldsToRecord() const
{
    // What the controls leave as the current alarm holds it keeps its stored bytes: a text shown
    // as read, a list on no entry (a value it has none for).
    const CAlarm& was = m_record.Value();
    CAlarm alarm = was;
    alarm.location = m_nLocation == 0 ? AlarmLocation::Local
        : m_nLocation == 1            ? AlarmLocation::Remote
                                      : AlarmLocation::Unchosen;
    alarm.strEvent = EditedFieldBytes(m_strEvent, was.strEvent).value_or(was.strEvent);
    alarm.strCity = EditedFieldBytes(m_strCity, was.strCity, m_strCityBytes).value_or(was.strCity);
    alarm.strCountry = EditedFieldBytes(m_strCountry, was.strCountry, m_strCountryBytes).value_or(was.strCountry);
    if (const int nMonth = m_pMonth->currentIndex(); nMonth >= 0)
        alarm.nMonth = nMonth;
    alarm.nDay = m_nDay;
    alarm.nHour = m_nHour;
    if (const int nPm = m_pAmPm->currentIndex(); nPm >= 0)
        alarm.bPm = nPm == 1;
    alarm.nMinute = m_nMinute;
    if (const int nFrequency = m_pFrequency->currentIndex(); nFrequency == kWeekdaysPosition) {
        alarm.frequency = AlarmWeekdays;
        alarm.nWeekdays = m_nWeekdays;
    } else if (nFrequency >= 0) {
        alarm.frequency = static_cast<AlarmFrequency>(nFrequency);
        alarm.nWeekdays = 0;
    }
    alarm.nAdvance = m_nAdvance;
    alarm.strMessage = EditedFieldBytes(m_strMessage, was.strMessage).value_or(was.strMessage);
    if (const int nStatus = m_pStatus->currentIndex(); nStatus >= 0)
        alarm.bEnabled = nStatus == 0;
    return alarm;
}

void CAlarmsDlg::ShowEditorState()
{
    m_pActivate->setChecked(m_editor.BoxTicked());
    if (!m_editor.BoxTicked()) {
        RecordToFields();
        UpdateData(false);
    }
    UpdateButtons();
}

void CAlarmsDlg::UpdateButtons()
{
    const std::pair<int, EditorControl> buttons[] = {
        {IdAlarms::Modify, EditorControl::Modify}, {IdAlarms::Add, EditorControl::Add},
        {IdAlarms::Delete, EditorControl::Delete}, {IdAlarms::Cancel, EditorControl::Cancel},
        {IdAlarms::Save, EditorControl::Save},     {IdAlarms::BrowseCities, EditorControl::Pick},
        {IdAlarms::Close, EditorControl::Close},
    };
    for (const auto& [nId, control] : buttons)
        Button(nId)->setEnabled(m_editor.Enabled(control));

    const struct {
        int nId;
        EditorControl control;
        const char* pBusy;
        const char* pPlain;
    } captions[] = {
        {IdAlarms::Modify, EditorControl::Modify, kModifyingCaption, kModifyCaption},
        {IdAlarms::Add, EditorControl::Add, kAddingCaption, kAddCaption},
        {IdAlarms::Delete, EditorControl::Delete, kDeletingCaption, kDeleteCaption},
    };
    for (const auto& c : captions) {
        switch (m_editor.Caption(c.control)) {
        case EditorCaption::Template: break;
        case EditorCaption::Busy: Button(c.nId)->setText(Text(c.pBusy)); break;
        case EditorCaption::Plain: Button(c.nId)->setText(Text(c.pPlain)); break;
        }
    }
    SetReadOnly(!m_editor.FieldsEditable());
    m_pEventList->setEnabled(m_editor.Enabled(EditorControl::Navigate));
    UpdateDayBoxes();
}

void CAlarmsDlg::UpdateDayBoxes()
{
    const bool bShown = m_pFrequency->currentIndex() == kWeekdaysPosition;
    Control<QWidget>(this, IdAlarms::DaysLabel)->setVisible(bShown);
    for (QCheckBox* pBox : m_dayBoxes)
        pBox->setVisible(bShown);
}

void CAlarmsDlg::SetReadOnly(bool bReadOnly)
{
    for (QLineEdit* pEdit : {m_pEvent, m_pDay, m_pHour, m_pMinute, m_pAdvance})
        pEdit->setReadOnly(bReadOnly);
    SetEditReadOnly(m_pMessage, bReadOnly);
    // City and country come only from Browse Cities.
    m_pCity->setReadOnly(true);
    m_pCountry->setReadOnly(true);
    // While browsing the lists can be reached and read, not changed.
    for (QComboBox* pList : {m_pMonth, m_pAmPm, m_pFrequency, m_pStatus, m_pSound})
        SetListReadOnly(pList, bReadOnly);
}

void CAlarmsDlg::ReportFileError(const QString& strWhat, const FileResult& failure)
{
    ShowMessageBox(this, strWhat + u'\n' + QString::fromStdString(m_folder.Shown(failure).Message()), kAppTitle,
                   MsgIcon::Stop);
}

void CAlarmsDlg::ReportReadFailure(const FileResult& failure)
{
    ReportFileError(Text(kAlarmFileNotReadWhole), failure);
}

// -- Handlers -------------------------------------------------------------------------------------

void CAlarmsDlg::OnInitDialog()
{
    UpdateData(false);
    const CLocalTime::Fields now = CLocalTime::Now().ToFields();
    FillCombo(m_pMonth, Text(kAlarmMonths), now.nMonth - 1);
    FillCombo(m_pAmPm, Text(kAlarmAmPm), now.nHour >= 12 ? 1 : 0);
    FillCombo(m_pFrequency, Text(kAlarmFrequencies), 0);
    FillCombo(m_pStatus, Text(kAlarmStatuses), 0);
    m_editor.Open();
    m_pActivate->setChecked(false);

    // An existing file is opened for reading and writing; a missing one is created empty.
    AlarmFileRead opened;
    const FileResult read = FillEventList([&](const AlarmVisitor& onAlarm) {
        opened = m_book.Open(m_folder.AlarmFile(), onAlarm);
        return opened.read;
    });
    m_nCurrent = -1;
    if (!opened.opened) {
        ReportFileError(Text(kAlarmFileCantOpen), opened.opened);
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    } else if (const AlarmRead first = m_book.ReadAt(0); first.Got()) {
        m_record = first.Value();
        m_nCurrent = 0;
    }

    ShowEditorState();
    // At the opening the first entry of the sorted list is highlighted, whichever alarm is shown.
    SelectEventEntry(m_strListSel);
    // The alarms before the failed read are shown; the book refuses to write over the file.
    if (opened.opened && !read)
        ReportReadFailure(read);
}

void CAlarmsDlg::OnModify()
{
    if (!m_editor.Modify())
        return;
    UpdateButtons();
    m_pEvent->setFocus();
}

void CAlarmsDlg::OnAdd()
{
    if (!m_editor.Add())
        return;
    UpdateButtons();
    m_pEvent->clear();
    const MsgResult answer =
        ShowMessageBox(this, Text(kCopyFieldsQuestion), kCaptionCopyFrom, MsgIcon::Question, MsgButtons::YesNo);
    if (answer != MsgResult::Yes) {
        for (QLineEdit* pEdit : {m_pCity, m_pCountry, m_pDay, m_pHour, m_pMinute})
            pEdit->clear();
        // A new alarm goes off at its stated time unless told otherwise.
        m_pAdvance->setText(QString::number(CAlarm().nAdvance));
        m_pMessage->clear();
    }
    m_pEvent->setFocus();
}

void CAlarmsDlg::OnSave()
{
    if (const EditMode mode = m_editor.SaveMode(); mode != EditMode::Browse) {
        if (!UpdateData(true))
            return;
        // With no current record there is nothing to rewrite: the edit is saved as a new alarm.
        const bool bAppend = mode == EditMode::Add || m_nCurrent < 0;
        if (bAppend) {
            const struct {
                const QString& strValue;
                QWidget* pField;
                const char* pWarning;
            } required[] = {
                {m_strEvent, m_pEvent, kNoAlarmEvent},
                {m_strCity, m_pCity, kNoCityName},
                {m_strCountry, m_pCountry, kNoCountryName},
            };
            for (const auto& field : required) {
                if (field.strValue.isEmpty()) {
                    ShowMessageBox(this, QString::fromUtf8(field.pWarning), kCaptionWarning, MsgIcon::Warning);
                    field.pField->setFocus();
                    return;
                }
            }
        }
        const CAlarm alarm = FieldsToRecord();
        // The event list follows the book's notice of the change.
        AlarmWrite write = bAppend ? m_book.Append(alarm, m_record) : m_book.Rewrite(m_nCurrent, alarm, m_record);
        if (!write.written) {
            ReportFileError(Text(kAlarmNotSaved), write.written);
            return;
        }
        m_nCurrent = write.nIndex;
        m_record = std::move(write.stored);
        KeepSound(AlarmRef{m_nCurrent, m_record.Value().strEvent}, m_sound);
    } else {
        FillEventList();
    }
    {
        const bool bWas = std::exchange(m_bProgrammatic, true);
        m_pEventList->clearSelection();
        m_bProgrammatic = bWas;
    }
    m_editor.Saved();
    ShowEditorState();
}

void CAlarmsDlg::OnDelete()
{
    // With no current record there is nothing to delete: the file is left alone.
    if (m_nCurrent < 0)
        return;

    m_editor.AskDelete();
    UpdateButtons();

    const MsgResult answer =
        ShowMessageBox(this, Text(kDeleteAlarmQuestion), kCaptionConfirmation, MsgIcon::Question, MsgButtons::YesNo);
    bool bDeleted = false;
    if (answer == MsgResult::Yes) {
        const std::int64_t nLast = m_book.Count() - 1;
        // The event list follows the book's notice of the change.
        const AlarmRemoval removal = m_book.Delete(m_nCurrent);
        if (!removal.written) {
            ReportFileError(Text(kAlarmNotDeleted), removal.written);
        } else {
            // The record that followed the deleted one becomes current; after the last record,
            // the one before it.
            if (m_nCurrent == nLast)
                --m_nCurrent;
            else if (m_nCurrent + 1 != nLast)
                ++m_nCurrent;
            if (m_nCurrent >= 0) {
                if (const AlarmRead read = m_book.ReadAt(m_nCurrent); read.Got()) {
                    m_record = read.Value();
                } else {
                    // The deleted alarm stays shown, as when none is left.
                    m_nCurrent = -1;
                    if (read.Failed())
                        ReportReadFailure(read.Failure());
                }
            }
            RecordToFields();
            UpdateData(false);
            bDeleted = true;
            m_editor.DeleteAnswered(true);
            ShowEditorState();
            if (!removal.reopened)
                ReportFileError(Text(kAlarmDeletedNotReopened), removal.reopened);
        }
    }

    // Answered either way: Modify, Add, Delete and Cancel stay enabled, even with the box unticked.
    if (!bDeleted)
        m_editor.DeleteAnswered(false);
    UpdateButtons();
}

void CAlarmsDlg::OnCancelEdit()
{
    m_editor.Cancel();
    RecordToFields();
    UpdateData(false);
    ShowEditorState();
}

void CAlarmsDlg::OnEventListChange()
{
    const QModelIndexList selected = m_pEventList->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    m_nRowChosen = selected.first().row();
    ShowEntry(m_nRowChosen);
}

std::vector<CAlarmsDlg::EventEntry>::const_iterator CAlarmsDlg::FirstEntryOf(const std::string& bytes) const
{
    // The entries of the same key stand in file order: the first with these bytes among them.
    auto it = EntryPlace(EventEntry{bytes, -1});
    while (it != m_entries.end() && it->bytes != bytes)
        ++it;
    return it;
}

void CAlarmsDlg::OnEntryClicked(int nRow)
{
    // A click that chose the entry has been handled as the change of selection.
    if (std::exchange(m_nRowChosen, -1) == nRow || nRow < 0 || nRow >= static_cast<int>(m_entries.size()))
        return;
    const auto it = FirstEntryOf(m_entries[static_cast<std::size_t>(nRow)].bytes);
    if (it != m_entries.end() && it->nIndex == m_nCurrent)
        SelectCurrentEntry();
    else
        ShowEntry(nRow);
}

void CAlarmsDlg::ShowEntry(int nRow)
{
    if (nRow < 0 || nRow >= static_cast<int>(m_entries.size()))
        return;
    // The first record in file order with the entry's name, byte for byte.
    const std::string bytes = m_entries[static_cast<std::size_t>(nRow)].bytes;
    const auto it = FirstEntryOf(bytes);
    std::optional<std::pair<std::int64_t, StoredAlarm>> found;
    FileResult read;
    if (it != m_entries.end()) {
        AlarmRead first = m_book.ReadAt(it->nIndex);
        read = first.Failure();
        if (first.Got() && first.Value().Value().strEvent == bytes)
            found.emplace(it->nIndex, first.Value());
    }
    if (!found && read) {  // the file changed behind the list
        AlarmFind find = m_book.FindByEvent(bytes);
        read = std::move(find.read);
        found = std::move(find.found);
    }
    if (!read)
        ReportReadFailure(read);
    if (!found) {
        // Nothing else changes: the highlight goes back to the alarm shown.
        SelectCurrentEntry();
        return;
    }
    m_record = std::move(found->second);
    m_nCurrent = found->first;
    RecordToFields();
    UpdateData(false);
}

void CAlarmsDlg::OnAlarmChange(const AlarmChange& change)
{
    std::vector<EventEntry> removed;
    std::vector<EventEntry> added;
    switch (change.kind) {
    case AlarmChange::Kind::Rewritten:
        removed.push_back({change.strFormerEvent, change.nIndex});
        added.push_back({change.strEvent, change.nIndex});
        break;
    case AlarmChange::Kind::Added: added.push_back({change.strEvent, change.nIndex}); break;
    case AlarmChange::Kind::Deleted:
        // The former last alarm, moved into the freed place, is listed under its new index.
        removed.push_back({change.strFormerEvent, change.nIndex});
        if (change.nMovedFrom >= 0) {
            removed.push_back({change.strEvent, change.nMovedFrom});
            added.push_back({change.strEvent, change.nIndex});
        }
        break;
    }
    UpdateEventList(removed, std::move(added));
}

void CAlarmsDlg::OnBrowseCities()
{
    CSelectCityDlg dlg(m_clocks, m_folder, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_strCity = dlg.m_strCity;
    m_strCountry = dlg.m_strCountry;
    m_strCityBytes = dlg.m_strCityBytes;
    m_strCountryBytes = dlg.m_strCountryBytes;
    m_pCity->setText(m_strCity);
    m_pCountry->setText(m_strCountry);
}

// -- Sound --------------------------------------------------------------------------------------

int CAlarmsDlg::ChooseFileRow() const
{
    return m_pSound->count() - 1;
}

AlarmSound CAlarmsDlg::SoundAt(int nRow) const
{
    if (nRow < 0 || nRow >= ChooseFileRow())
        return {};
    return AlarmSound{static_cast<AlarmSound::Kind>(m_pSound->itemData(nRow, kSoundKindRole).toInt()),
                      m_pSound->itemData(nRow, kSoundNameRole).toString().toStdString()};
}

void CAlarmsDlg::ShowSound(const AlarmSound& sound)
{
    // The offered entries: the default and the theme's sounds; then the one made for another sound.
    const int nOffered = 1 + static_cast<int>(kAlarmThemeSounds.size());
    if (ChooseFileRow() > nOffered)
        m_pSound->removeItem(nOffered);
    int nRow = 0;
    for (int i = 0; i < nOffered; ++i)
        if (SoundAt(i) == sound)
            nRow = i;
    if (sound.kind != AlarmSound::Kind::Default && SoundAt(nRow) != sound) {
        const QString name = QString::fromStdString(sound.strName);
        const bool bFile = sound.kind == AlarmSound::Kind::File;
        AddSoundEntry(m_pSound, nOffered, bFile ? QFileInfo(name).fileName() : name, static_cast<int>(sound.kind),
                      name);
        m_pSound->setItemData(nOffered, name, Qt::ToolTipRole);
        nRow = nOffered;
    }
    m_pSound->setCurrentIndex(nRow);
    m_nSoundRow = nRow;
}

void CAlarmsDlg::OnSoundChosen(int nRow)
{
    if (nRow != ChooseFileRow()) {
        m_nSoundRow = nRow;
        return;
    }
    const AlarmSound shown = SoundAt(m_nSoundRow);
    const QString folder = shown.kind == AlarmSound::Kind::File
        ? QFileInfo(QString::fromStdString(shown.strName)).absolutePath()
        : QStringLiteral("/usr/share/sounds");
    const std::optional<QString> chosen = ChooseExistingFile(FileChooserRequest{
        this, Text(kChooseSoundCaption), QDir(folder).exists() ? folder : QDir::homePath(), Text(kSoundFileFilter)});
    if (!chosen) {
        m_pSound->setCurrentIndex(m_nSoundRow);
        return;
    }
    ShowSound(AlarmSound::File(QFile::encodeName(*chosen).toStdString()));
}

void CAlarmsDlg::OnPlay()
{
    const AlarmSound sound = SoundAt(m_pSound->currentIndex());
    const QString name = QString::fromStdString(sound.strName);
    PlayAlarmSound(AlertSignals(), AlarmSender(), SoundToPlay(sound),
                   [pDialog = QPointer<CAlarmsDlg>(this), name](const QString& strReason) {
                       // Told after the play began: a dialog closed meanwhile gets no box.
                       if (pDialog && pDialog->isVisible())
                           ShowMessageBox(pDialog, Text(kAlarmSoundFellBack).arg(name, strReason), kCaptionWarning,
                                          MsgIcon::Warning);
                   });
}

void CAlarmsDlg::KeepSound(const AlarmRef& alarm, const AlarmSound& sound)
{
    std::vector<AlarmSoundChoice> sounds = m_settings.AlarmSounds();
    ChooseAlarmSound(sounds, alarm, sound);
    m_settings.SetAlarmSounds(std::move(sounds));
}

bool CAlarmsDlg::SaveUnsavedEdits()
{
    if (HasUnsavedEdits())
        OnSave();
    return !HasUnsavedEdits();
}

void CAlarmsDlg::OnClose()
{
    // The fields are checked before the file is closed, so a refusal leaves a working dialog.
    if (!UpdateData(true))
        return;
    QDialog::accept();
}

void CAlarmsDlg::done(int nResult)
{
    if (m_book.IsOpen()) {
        if (FileResult flushed = m_book.Flush(); !flushed)
            ReportFileError(Text(kAlarmFileNotFlushed), flushed);
    }
    m_book.Close();
    QDialog::done(nResult);
}

/*
 * Lays out the planner's controls and keeps one chosen hour in step across the table, the
 * best-hours list, the slot text and the buttons. A new date, a changed row or new working hours
 * ends in Replan, which computes the plan from m_base, m_rows and the shown day, hands it to the
 * model, refills the list and picks an hour again. Header clicks, table moves, list choices and a
 * new duration meet in SelectColumn, which owns m_nColumn, an index into the plan's columns or -1.
 * While m_bFilling is set, the handlers ignore signals that come from the code's own filling of
 * the controls.
 */
#include "planner/meetingplannerdlg.h"

#include <algorithm>
#include <map>

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QUuid>
#include <QVBoxLayout>

#include "citydialogs/selectcitydlg.h"
#include "meeting/invitation.h"
#include "planner/planmodel.h"
#include "platform/accessibility.h"
#include "platform/messagebox.h"
#include "resources/dlg_planner.h"
#include "resources/messages.h"
#include "settings/settings.h"
#include "startup/workfolder.h"
#include "timemodel/citydb.h"
#include "timemodel/clocklist.h"

namespace {

QString Utf8(const char* pText)
{
    return QString::fromUtf8(pText);
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// Buttons of a QDialog are auto-default unless told otherwise, so Enter in the subject or date
// field would press one of them.
QPushButton* Button(const char* pText, QWidget* pParent)
{
    auto* pButton = new QPushButton(Utf8(pText), pParent);
    pButton->setAutoDefault(false);
    return pButton;
}

}  // namespace

CMeetingPlannerDlg::CMeetingPlannerDlg(ClockList& clocks, const WorkFolder& folder, SettingsStore& settings,
                                       QWidget* pParent)
    : QDialog(pParent), m_clocks(clocks), m_folder(folder), m_settings(settings)
{
    setWindowTitle(Utf8(kPlannerTitle));
    setSizeGripEnabled(true);
    auto* pLayout = new QVBoxLayout(this);

    auto* pDateRow = new QHBoxLayout;
    auto* pDateLabel = new QLabel(Utf8(kPlannerDateLabel), this);
    m_pDate = new QDateEdit(this);
    // English names whatever the user's locale, as everywhere in the program.
    m_pDate->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    m_pDate->setDisplayFormat(QStringLiteral("ddd d MMM yyyy"));
    m_pDate->setCalendarPopup(true);
    // The range also holds for SetDate and for the Previous and Next buttons: at either end the
    // date stays where it is and no new plan is made.
    m_pDate->setDateRange(QDate(1901, 1, 1), QDate(2199, 12, 31));
    m_pDate->setAccessibleName(Utf8(kPlannerDateName));
    pDateLabel->setBuddy(m_pDate);
    m_btnPrevious = Button(kPlannerPreviousDay, this);
    m_btnNext = Button(kPlannerNextDay, this);
    pDateRow->addWidget(pDateLabel);
    pDateRow->addWidget(m_pDate);
    pDateRow->addWidget(m_btnPrevious);
    pDateRow->addWidget(m_btnNext);
    pDateRow->addStretch(1);
    pLayout->addLayout(pDateRow);

    m_pModel = new CPlanModel(this);
    m_pTable = new QTableView(this);
    m_pTable->setModel(m_pModel);
    m_pTable->setAccessibleName(Utf8(kPlannerTableName));
    // A click on a cell marks the whole hour, but the current cell still has a row, and that row
    // decides which city the hours fields and Remove act on.
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectColumns);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control; the arrow keys move in it.
    m_pTable->setTabKeyNavigation(false);
    m_pTable->setWordWrap(true);
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    pLayout->addWidget(m_pTable, 1);

    auto* pRowLine = new QHBoxLayout;
    m_btnAdd = Button(kPlannerAddCity, this);
    m_btnRemove = Button(kPlannerRemoveCity, this);
    m_pHoursLabel = new QLabel(this);
    m_pFrom = new QSpinBox(this);
    // A start of 0 to 23 and an end of 1 to 24 let a working day run to midnight. The ranges alone
    // still admit a start of 17 with an end of 9; OnHoursChanged deals with that.
    m_pFrom->setRange(0, 23);
    m_pFrom->setAccessibleName(Utf8(kPlannerHoursFrom));
    m_pTo = new QSpinBox(this);
    m_pTo->setRange(1, 24);
    m_pTo->setAccessibleName(Utf8(kPlannerHoursTo));
    m_pHoursLabel->setBuddy(m_pFrom);
    pRowLine->addWidget(m_btnAdd);
    pRowLine->addWidget(m_btnRemove);
    pRowLine->addSpacing(12);
    pRowLine->addWidget(m_pHoursLabel);
    pRowLine->addWidget(m_pFrom);
    pRowLine->addWidget(new QLabel(Utf8(kPlannerHoursTill), this));
    pRowLine->addWidget(m_pTo);
    pRowLine->addStretch(1);
    pLayout->addLayout(pRowLine);

    auto* pGrid = new QGridLayout;
    m_pBestLabel = new QLabel(Utf8(kPlannerBestLabel), this);
    m_pBestLabel->setWordWrap(true);
    m_pBest = new QListWidget(this);
    // The label doubles as the accessible name, less its mnemonic mark and colon, which a screen
    // reader shouldn't read out.
    m_pBest->setAccessibleName(Utf8(kPlannerBestLabel).remove(u'&').remove(u':'));
    m_pBest->setWordWrap(true);
    m_pBest->setMaximumHeight(m_pBest->fontMetrics().lineSpacing() * 7);
    m_pBestLabel->setBuddy(m_pBest);
    auto* pSelectedTitle = new QLabel(Utf8(kPlannerSelectedLabel), this);
    m_pSelected = new QLabel(this);
    m_pSelected->setTextFormat(Qt::PlainText);
    m_pSelected->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Must follow the interaction flags: selecting by keyboard sets the label's policy to click
    // focus only, and Tab would then pass it by.
    m_pSelected->setFocusPolicy(Qt::StrongFocus);
    m_pSelected->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    pGrid->addWidget(m_pBestLabel, 0, 0);
    pGrid->addWidget(m_pBest, 1, 0);
    pGrid->addWidget(pSelectedTitle, 0, 1);
    pGrid->addWidget(m_pSelected, 1, 1);
    pGrid->setColumnStretch(0, 1);
    pGrid->setColumnStretch(1, 1);
    pLayout->addLayout(pGrid);

    auto* pSlotLine = new QHBoxLayout;
    auto* pDurationLabel = new QLabel(Utf8(kPlannerDurationLabel), this);
    m_pDuration = new QComboBox(this);
    for (const char* pDuration : kPlannerDurations)
        m_pDuration->addItem(Utf8(pDuration));
    // Set before the signal is connected, so it doesn't call SelectColumn while there is no plan
    // yet.
    m_pDuration->setCurrentIndex(1);
    m_pDuration->setAccessibleName(Utf8(kPlannerDurationLabel).remove(u'&').remove(u':'));
    pDurationLabel->setBuddy(m_pDuration);
    auto* pSubjectLabel = new QLabel(Utf8(kPlannerSubjectLabel), this);
    m_pSubject = new QLineEdit(Utf8(kPlannerSubjectDefault), this);
    m_pSubject->setAccessibleName(Utf8(kPlannerSubjectLabel).remove(u'&').remove(u':'));
    pSubjectLabel->setBuddy(m_pSubject);
    m_btnCopy = Button(kPlannerCopy, this);
    m_btnInvitation = Button(kPlannerInvitation, this);
    auto* pClose = Button(kPlannerClose, this);
    pSlotLine->addWidget(pDurationLabel);
    pSlotLine->addWidget(m_pDuration);
    pSlotLine->addWidget(pSubjectLabel);
    pSlotLine->addWidget(m_pSubject, 1);
    pSlotLine->addWidget(m_btnCopy);
    pSlotLine->addWidget(m_btnInvitation);
    pSlotLine->addWidget(pClose);
    pLayout->addLayout(pSlotLine);

    connect(m_pDate, &QDateEdit::dateChanged, this, [this] { Replan(); });
    connect(m_btnPrevious, &QPushButton::clicked, this, [this] { m_pDate->setDate(m_pDate->date().addDays(-1)); });
    connect(m_btnNext, &QPushButton::clicked, this, [this] { m_pDate->setDate(m_pDate->date().addDays(1)); });
    connect(m_pTable->horizontalHeader(), &QHeaderView::sectionClicked, this, &CMeetingPlannerDlg::SelectColumn);
    // Each item carries its column as user data. Clearing the list reports a null item, and
    // filling it may report a real one; neither is a choice by the user.
    connect(m_pBest, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* pItem) {
        if (pItem && !m_bFilling)
            SelectColumn(pItem->data(Qt::UserRole).toInt());
    });
    connect(m_btnAdd, &QPushButton::clicked, this, &CMeetingPlannerDlg::OnAddCity);
    connect(m_btnRemove, &QPushButton::clicked, this, &CMeetingPlannerDlg::OnRemoveCity);
    connect(m_pFrom, &QSpinBox::valueChanged, this, &CMeetingPlannerDlg::OnHoursChanged);
    connect(m_pTo, &QSpinBox::valueChanged, this, &CMeetingPlannerDlg::OnHoursChanged);
    // Selecting the same column again rewrites the slot text with the new duration. With no hour
    // chosen, -1 just leaves it empty.
    connect(m_pDuration, &QComboBox::currentIndexChanged, this, [this] { SelectColumn(m_nColumn); });
    connect(m_btnCopy, &QPushButton::clicked, this, &CMeetingPlannerDlg::OnCopy);
    connect(m_btnInvitation, &QPushButton::clicked, this, &CMeetingPlannerDlg::OnInvitation);
    connect(pClose, &QPushButton::clicked, this, &QDialog::reject);

    BuildRows();
    const CLocalTime::Fields today = CLocalTime::Now().ToFields();
    // Keeps dateChanged from planning here. The call to Replan below does it once, and does it too
    // if the field already held today's date and so sent no signal.
    m_bFilling = true;
    m_pDate->setDate(QDate(today.nYear, today.nMonth, today.nDay));
    m_bFilling = false;
    Replan();
    // The selection model exists only once the table has its model. Both parts are needed: a move
    // along a row changes the hour, a move down a column changes only the city whose working hours
    // are shown.
    connect(m_pTable->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            SelectColumn(current.column());
        ShowRowHours();
    });
    ShowRowHours();
    FitToTable();
    m_pTable->setFocus();
}

// Sums what the headers and cells ask for, then adds to the dialog's own hint only what the table
// needs beyond its own. If the cells want 1400 pixels and the table's hint is 256, the dialog
// grows by 1144.
void CMeetingPlannerDlg::FitToTable()
{
    // Wide enough for the day's hours where the screen has room; the table scrolls otherwise.
    const QAbstractItemView* pView = m_pTable;
    int nWidth = m_pTable->verticalHeader()->sizeHint().width() + 2 * m_pTable->frameWidth() +
        m_pTable->verticalScrollBar()->sizeHint().width();
    // Asked through the base class, because QTableView makes sizeHintForColumn and sizeHintForRow
    // protected. A column is as wide as the wider of its cells and its header.
    for (int c = 0; c < m_pModel->columnCount(); ++c)
        nWidth += std::max(pView->sizeHintForColumn(c), m_pTable->horizontalHeader()->sectionSizeHint(c));
    int nHeight = m_pTable->horizontalHeader()->sizeHint().height() + 2 * m_pTable->frameWidth() +
        m_pTable->horizontalScrollBar()->sizeHint().height();
    for (int r = 0; r < m_pModel->rowCount(); ++r)
        nHeight += std::max(pView->sizeHintForRow(r), m_pTable->verticalHeader()->sectionSizeHint(r));
    const QSize hint = sizeHint();
    QSize size(hint.width() + std::max(0, nWidth - m_pTable->sizeHint().width()),
               hint.height() + std::max(0, nHeight - m_pTable->sizeHint().height()));
    // Nine tenths of the free area at most: 1920 by 1080 gives 1728 by 972.
    if (const QScreen* pScreen = screen())
        size = size.boundedTo(pScreen->availableGeometry().size() * 0.9);
    resize(size.expandedTo(hint.boundedTo(size)));
}

CMeetingPlannerDlg::~CMeetingPlannerDlg() = default;

// The shades are mixed from the palette when the plan is set, so a new palette needs a new
// SetPlan. The event can come while the constructor is still running; m_btnInvitation is the last
// member control to be made, so once it is set, all that Replan touches exists.
void CMeetingPlannerDlg::changeEvent(QEvent* pEvent)
{
    QDialog::changeEvent(pEvent);
    if (pEvent->type() == QEvent::PaletteChange && m_btnInvitation)
        Replan();
}

const MeetingPlan& CMeetingPlannerDlg::Plan() const
{
    return m_pModel->Plan();
}

// Base clock first, then the other open clocks in list order. A closed base clock gets no row, but
// its offset still sets the day's hours through m_base.
void CMeetingPlannerDlg::BuildRows()
{
    // Keyed by city name; emplace keeps the first record where a name occurs twice.
    std::map<std::string, CityRecord> records;
    // A city file that can't be read leaves the clocks their offsets of now.
    for (const CityRecord& rec : ReadCityRecords(m_folder.CityFile()).records)
        records.emplace(CityName(rec), rec);
    // The zone starts with the clock's present offset and gains the record only when the city is
    // found, so a clock without a record still gets a row.
    auto rowOf = [&](const CClock& clock, bool bBase) {
        PlanRow row{ClockTitle(clock), clock.strCity, PlanZone{std::nullopt, clock.offset, bBase},
                    m_settings.WorkingHoursOf(clock.strCity)};
        if (const auto it = records.find(clock.strCity); it != records.end())
            row.zone.record = it->second;
        return row;
    };
    const int nBase = m_clocks.FindBaseClock();
    // The fallback when the base clock is closed or there is none. Otherwise m_base is a copy of
    // the first row's zone, and it stays valid because OnRemoveCity refuses the base row.
    m_base = PlanZone{std::nullopt, m_clocks.BaseOffset(), true};
    if (nBase >= 0 && m_clocks.At(nBase).bOpen) {
        m_rows.push_back(rowOf(m_clocks.At(nBase), true));
        m_base = m_rows.back().zone;
    }
    for (int i = 0; i < m_clocks.Count(); ++i)
        if (i != nBase && m_clocks.At(i).bOpen)
            m_rows.push_back(rowOf(m_clocks.At(i), false));
}

CLocalTime CMeetingPlannerDlg::ShownDay() const
{
    const QDate date = m_pDate->date();
    return CLocalTime::FromFields(date.year(), date.month(), date.day());
}

// Goes through the date field, whose dateChanged signal runs Replan; the date already shown
// changes nothing.
void CMeetingPlannerDlg::SetDate(CLocalTime day)
{
    const CLocalTime::Fields f = day.ToFields();
    m_pDate->setDate(QDate(f.nYear, f.nMonth, f.nDay));
}

// Resetting the model drops the table's current cell without a signal, so the row and column are
// read first and put back afterwards. ShowRowHours is called at the end for the same reason: with
// no rows left, nothing else would tell the hours fields.
void CMeetingPlannerDlg::Replan()
{
    if (m_bFilling)
        return;
    const int nRow = std::max(0, m_pTable->currentIndex().row());
    const int nOld = m_nColumn;
    m_pModel->SetPlan(m_rows, PlanMeeting(m_base, m_rows, ShownDay()), m_pTable->palette());
    ShowBest();
    const MeetingPlan& plan = Plan();
    int nColumn = nOld;
    // The old hour is kept if the new plan still has that column. With 24 new columns an old
    // column 24 is out of range, so the first hour that suits everyone is taken, else the first of
    // the best slots, else none.
    if (nColumn < 0 || nColumn >= static_cast<int>(plan.columns.size())) {
        nColumn = !plan.allWorking.empty() ? plan.allWorking.front()
            : !plan.bestSlots.empty()      ? plan.bestSlots.front()
                                           : -1;
    }
    m_nColumn = -1;
    // The row is held within the rows that are left: row 2 of three becomes row 1 when only two
    // remain.
    if (nColumn >= 0 && !m_rows.empty())
        m_pTable->setCurrentIndex(m_pModel->index(std::min(nRow, static_cast<int>(m_rows.size()) - 1), nColumn));
    // Needed even after the cell was set: during construction the table's signal isn't connected
    // yet, and with -1 this call is what clears the slot text and greys Copy and the invitation.
    SelectColumn(nColumn);
    ShowRowHours();
}

// Lists the hours that suit everyone or, failing those, the best slots, and words the label to
// match. Without rows the label says so.
void CMeetingPlannerDlg::ShowBest()
{
    const MeetingPlan& plan = Plan();
    // Replan, the caller, returns early while this flag is set, so it is known to be false on
    // entry and may simply be cleared at the end.
    m_bFilling = true;
    m_pBest->clear();
    auto hourOf = [&plan](int nColumn) {
        return Text(plan.columns[static_cast<std::size_t>(nColumn)].baseLocal.Format("%H:%M"));
    };
    if (m_rows.empty()) {
        m_pBestLabel->setText(Utf8(kPlannerNoRows));
    } else if (!plan.allWorking.empty()) {
        QStringList hours;
        for (int nColumn : plan.allWorking)
            hours << hourOf(nColumn);
        m_pBestLabel->setText(Utf8(kPlannerAllSuit).arg(hours.join(QStringLiteral(", "))));
    } else {
        m_pBestLabel->setText(Utf8(kPlannerNoneSuits));
    }
    const std::vector<int>& shown = plan.allWorking.empty() ? plan.bestSlots : plan.allWorking;
    for (int nColumn : shown) {
        QStringList times;
        // Cells are stored by row, then by column, in the order of m_rows, so the rows must not
        // change between planning and this loop.
        for (std::size_t r = 0; r < m_rows.size(); ++r)
            times << Text(m_rows[r].strCity) + u' ' +
                    Text(CellTimeText(plan.cells[r][static_cast<std::size_t>(nColumn)]));
        auto* pItem =
            new QListWidgetItem(Utf8(kPlannerBestItem).arg(hourOf(nColumn), times.join(QStringLiteral(", "))), m_pBest);
        pItem->setData(Qt::UserRole, nColumn);
    }
    m_bFilling = false;
}

// Also the way to no selection: a column outside the plan, or a plan without rows, empties the
// text and disables both buttons.
void CMeetingPlannerDlg::SelectColumn(int nColumn)
{
    const MeetingPlan& plan = Plan();
    if (nColumn < 0 || nColumn >= static_cast<int>(plan.columns.size()) || m_rows.empty()) {
        m_nColumn = -1;
        m_pSelected->clear();
        m_btnCopy->setEnabled(false);
        m_btnInvitation->setEnabled(false);
        return;
    }
    m_nColumn = nColumn;
    const QModelIndex current = m_pTable->currentIndex();
    // Moving the cell calls this method again through currentChanged. The inner call finds the
    // column already current and moves nothing, which ends the recursion. A table without a
    // current cell starts in row 0.
    if (!current.isValid() || current.column() != nColumn)
        m_pTable->setCurrentIndex(m_pModel->index(std::max(0, current.row()), nColumn));
    const QString text = SlotText().trimmed();
    // After such an inner call the text is already in place, so a screen reader hears the new slot
    // once, not twice.
    if (m_pSelected->text() != text) {
        m_pSelected->setText(text);
        m_pSelected->setAccessibleName(Utf8(kPlannerSelectedLabel) + u' ' + text);
        AnnounceNameChange(m_pSelected);
    }
    m_btnCopy->setEnabled(true);
    m_btnInvitation->setEnabled(true);
}

// The index picks from a table of minutes that must keep the order of the texts in the list. An
// index of -1, no entry, counts as the first.
int CMeetingPlannerDlg::DurationMinutes() const
{
    const int nIndex = std::clamp(m_pDuration->currentIndex(), 0, 2);
    return kPlannerDurationMinutes[nIndex];
}

QString CMeetingPlannerDlg::SlotText() const
{
    if (m_nColumn < 0)
        return {};
    // The leading colons reach the free function; the member of the same name would hide it. It
    // gets the start in Universal Time.
    return Text(::SlotText(m_rows, Plan().columns[static_cast<std::size_t>(m_nColumn)].nUtc, DurationMinutes()));
}

// Follows the table's current row. The base row can't be removed, since the columns are laid out
// on its zone.
void CMeetingPlannerDlg::ShowRowHours()
{
    const int nRow = m_pTable->currentIndex().row();
    const bool bRow = nRow >= 0 && nRow < static_cast<int>(m_rows.size());
    m_btnRemove->setEnabled(bRow && !m_rows[static_cast<std::size_t>(nRow)].zone.bBase);
    m_pFrom->setEnabled(bRow);
    m_pTo->setEnabled(bRow);
    if (!bRow) {
        m_pHoursLabel->setText(Utf8(kPlannerHoursLabel).arg(QString()));
        return;
    }
    const PlanRow& row = m_rows[static_cast<std::size_t>(nRow)];
    m_pHoursLabel->setText(Utf8(kPlannerHoursLabel).arg(Text(row.strCity)));
    const bool bWasFilling = m_bFilling;
    // Each setValue would otherwise run OnHoursChanged. Going from a city with 9 to 17 to one with
    // 7 to 15, the first call would read 7 to 17 and store that mixture for the new city.
    m_bFilling = true;
    m_pFrom->setValue(row.hours.nStartHour);
    m_pTo->setValue(row.hours.nEndHour);
    m_bFilling = bWasFilling;
}

void CMeetingPlannerDlg::OnHoursChanged()
{
    const int nRow = m_pTable->currentIndex().row();
    if (m_bFilling || nRow < 0 || nRow >= static_cast<int>(m_rows.size()))
        return;
    const WorkingHours hours{m_pFrom->value(), m_pTo->value()};
    const std::string city = m_rows[static_cast<std::size_t>(nRow)].strCity;
    // Hours that end before they begin are left until the other field follows.
    if (!m_settings.SetOwnWorkingHours(city, hours))
        return;
    // Hours belong to the city, not the row: two clocks of one city give two rows, and both must
    // change.
    for (PlanRow& row : m_rows)
        if (row.strCity == city)
            row.hours = hours;
    Replan();
}

// A city that already has a row is only made current. A file that can't be read is reported, while
// a name that isn't in it is passed over silently.
void CMeetingPlannerDlg::AddCity(const std::string& strCity)
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].strCity == strCity) {
            m_pTable->setCurrentIndex(m_pModel->index(static_cast<int>(i), std::max(0, m_nColumn)));
            return;
        }
    const CityLookup lookup = FindCityRecord(strCity, m_folder.CityFile());
    if (lookup.FileFailed()) {
        ShowMessageBox(this, Text(m_folder.Shown(lookup.failure).Message()), Utf8(kCaptionWarning), MsgIcon::Warning);
        return;
    }
    if (!lookup.Found())
        return;
    const CityRecord& rec = lookup.record;
    m_rows.push_back(PlanRow{CityName(rec) + ", " + CityCountry(rec), strCity,
                             PlanZone{rec, ComputeClockOffset(rec, m_clocks.Context(CLocalTime::Now())), false},
                             m_settings.WorkingHoursOf(strCity)});
    const int nColumn = m_nColumn;
    Replan();
    // Making the new row current puts its working hours in the fields and lets Remove take it out
    // again.
    m_pTable->setCurrentIndex(m_pModel->index(static_cast<int>(m_rows.size()) - 1, std::max(0, nColumn)));
}

void CMeetingPlannerDlg::OnAddCity()
{
    // The picker only names the city: its Start Clock on Exit is not heeded here.
    CSelectCityDlg picker(m_clocks, m_folder, this);
    if (picker.exec() == QDialog::Accepted)
        AddCity(picker.m_strCityBytes);
    m_pTable->setFocus();
}

void CMeetingPlannerDlg::OnRemoveCity()
{
    const int nRow = m_pTable->currentIndex().row();
    // The base row is refused here as well as by the greyed button, because m_base must go on
    // matching it.
    if (nRow < 0 || nRow >= static_cast<int>(m_rows.size()) || m_rows[static_cast<std::size_t>(nRow)].zone.bBase)
        return;
    m_rows.erase(m_rows.begin() + nRow);
    Replan();
    if (!m_rows.empty() && m_nColumn >= 0)
        m_pTable->setCurrentIndex(m_pModel->index(std::min(nRow, static_cast<int>(m_rows.size()) - 1), m_nColumn));
    m_pTable->setFocus();
}

void CMeetingPlannerDlg::OnCopy()
{
    QGuiApplication::clipboard()->setText(SlotText());
}

void CMeetingPlannerDlg::OnInvitation()
{
    // No chosen hour means no column to take the start from.
    if (m_nColumn < 0)
        return;
    QFileDialog chooser(this, Utf8(kPlannerSaveCaption), QDir::home().filePath(Utf8(kPlannerSaveFile)),
                        Utf8(kPlannerSaveFilter));
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the name is typed without an extension: "review" is saved as "review.ics".
    chooser.setDefaultSuffix(QStringLiteral("ics"));
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    const QString path = chooser.selectedFiles().front();
    Invitation invitation;
    // A fresh identifier for each save: calendars tell events apart by it, so the same slot saved
    // twice counts as two events.
    invitation.strUid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() + "@quorvel";
    // Universal Time as the program knows it: the wall clock with the base offset.
    invitation.nStamp = CLocalTime::Now().Seconds() + m_clocks.BaseOffset().Seconds();
    // The column already holds Universal Time, so unlike the stamp it needs no base offset.
    invitation.nStart = Plan().columns[static_cast<std::size_t>(m_nColumn)].nUtc;
    invitation.nMinutes = DurationMinutes();
    invitation.strSummary = m_pSubject->text().toStdString();
    invitation.strDescription = SlotText().toStdString();
    const FileResult saved = SaveInvitation(invitation, path.toStdString());
    if (!saved)
        ShowMessageBox(this, Utf8(kPlannerSaveFailed).arg(Text(m_folder.Shown(saved).Message())), Utf8(kCaptionWarning),
                       MsgIcon::Warning);
}

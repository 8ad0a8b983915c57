/*
 * Lets the user move the clocks away from now with a slider, the keyboard or a typed time, and
 * back again. Slider positions are shifts from now in units of kMomentStep, while m_moment holds
 * what is really shown, so the slider may only approximate it. A change of moment ends in Changed,
 * which brings the strip in line and then emits momentChanged. City rules are read before the
 * clocks leave now and read afresh after a return to it. The clock list is held by reference and
 * must outlive the widget.
 */
#include "timeslider/timeslider.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "moment/typedtime.h"
#include "platform/accessibility.h"
#include "resources/momenttexts.h"
#include "timemodel/clocklist.h"
#include "timemodel/timeform.h"

namespace {

// Positions on each side of the centre: 7 days of 15-minute steps make 7 * 96 = 672.
constexpr int kSteps = static_cast<int>(kMaxMomentShift / kMomentStep);

}  // namespace

CTimeSlider::CTimeSlider(const ClockList& clocks, std::string strCityPath, std::function<int()> activeClock,
                         QWidget* pParent)
    : QWidget(pParent), m_clocks(clocks), m_strCityPath(std::move(strCityPath)), m_activeClock(std::move(activeClock))
{
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(6, 3, 6, 3);
    auto* pLabel = new QLabel(QString::fromUtf8(kShowTimeLabel), this);
    m_pSlider = new QSlider(Qt::Horizontal, this);
    m_pSlider->setRange(-kSteps, kSteps);
    m_pSlider->setPageStep(static_cast<int>(kMomentPageStep / kMomentStep));
    m_pSlider->setTickPosition(QSlider::TicksBelow);
    // One tick a day, which is 96 positions at 15 minutes each.
    m_pSlider->setTickInterval(static_cast<int>(kSecondsPerDay / kMomentStep));
    m_pSlider->setAccessibleName(QString::fromUtf8(kShowTimeName));
    m_pSlider->setAccessibleDescription(QString::fromUtf8(kShowTimeDescription));
    m_pSlider->installEventFilter(this);
    pLabel->setBuddy(m_pSlider);
    m_pPosition = new QLabel(QString::fromUtf8(kShownNow), this);
    // Room for a long shift text is reserved at once, so the slider does not change width as the
    // text does.
    m_pPosition->setMinimumWidth(m_pPosition->fontMetrics().horizontalAdvance(QStringLiteral("+7 d 23 h 45 min")));
    m_pTyped = new QLineEdit(this);
    m_pTyped->setAccessibleName(QString::fromUtf8(kTypedTimeName));
    m_pTyped->setAccessibleDescription(QString::fromUtf8(kTypedTimeDescription));
    m_pTyped->setPlaceholderText(QString::fromUtf8(kTypedTimePlaceholder));
    // A narrow window cuts the placeholder short; the whole hint shows on the pointer.
    m_pTyped->setToolTip(QString::fromUtf8(kTypedTimeDescription));
    m_pReason = new QLabel(this);
    m_pReason->setVisible(false);
    m_pNow = new QPushButton(QString::fromUtf8(kNowButton), this);
    m_pNow->setAccessibleDescription(QString::fromUtf8(kNowButtonDescription));
    m_pNow->setEnabled(false);
    pLayout->addWidget(pLabel);
    pLayout->addWidget(m_pSlider, 3);
    pLayout->addWidget(m_pPosition);
    pLayout->addWidget(m_pTyped, 1);
    pLayout->addWidget(m_pReason);
    pLayout->addWidget(m_pNow);

    m_pNowAction = new QAction(QString::fromUtf8(kNowButton), this);
    m_pNowAction->setShortcut(QKeySequence(Qt::Key_Escape));
    // Escape works wherever the focus is in the window. While the action is disabled, at now, it
    // does not take the key.
    m_pNowAction->setShortcutContext(Qt::WindowShortcut);
    m_pNowAction->setEnabled(false);
    addAction(m_pNowAction);

    // Only moves by the user may set the moment. ShowPosition also sets the slider, to a whole
    // step, and without the flag that would overwrite a typed time: a shift of 1000 seconds would
    // fall back to 900.
    connect(m_pSlider, &QSlider::valueChanged, this, [this](int nValue) {
        if (!m_bSettingSlider)
            ShowShift(static_cast<std::int64_t>(nValue) * kMomentStep);
    });
    connect(m_pTyped, &QLineEdit::returnPressed, this, &CTimeSlider::ShowTypedTime);
    // The reason belongs to the refused text, so it goes as soon as the user edits that text.
    connect(m_pTyped, &QLineEdit::textEdited, this, [this] { SetReason({}); });
    connect(m_pNow, &QPushButton::clicked, this, &CTimeSlider::ShowNow);
    connect(m_pNowAction, &QAction::triggered, this, &CTimeSlider::ShowNow);
}

bool CTimeSlider::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The steps go from wherever the clocks are, a typed time off the quarter hours included.
    if (pWatched == m_pSlider && pEvent->type() == QEvent::KeyPress) {
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        // Taken from the moment and not from the slider's value, which has lost anything below a
        // whole step.
        const std::int64_t nShift = m_moment.ShiftFrom(CLocalTime::Now(), m_clocks.BaseOffset());
        // Returning true keeps the key from the slider, which would otherwise make a step of its
        // own as well.
        switch (pKey->key()) {
        case Qt::Key_Right:
        case Qt::Key_Up: ShowShift(StepMomentShift(nShift, 1, kMomentStep)); return true;
        case Qt::Key_Left:
        case Qt::Key_Down: ShowShift(StepMomentShift(nShift, -1, kMomentStep)); return true;
        case Qt::Key_PageUp: ShowShift(StepMomentShift(nShift, 1, kMomentPageStep)); return true;
        case Qt::Key_PageDown: ShowShift(StepMomentShift(nShift, -1, kMomentPageStep)); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

void CTimeSlider::LoadCities()
{
    if (m_bCitiesLoaded)
        return;
    // A file read in part still serves the cities read; a clock whose city is not among them
    // keeps its offset of now.
    m_moment.SetCities(ReadCityRecords(m_strCityPath).records);
    m_bCitiesLoaded = true;
}

void CTimeSlider::ShowNow()
{
    // Cleared before the test for now, so a refused text's reason goes away even if the clocks
    // never moved.
    SetReason({});
    if (m_moment.IsNow())
        return;
    m_moment.ShowNow();
    // The next moment reads the rules again: the city list may have changed meanwhile.
    m_bCitiesLoaded = false;
    Changed();
}

void CTimeSlider::ShowShift(std::int64_t nShift)
{
    nShift = ClampMomentShift(nShift);
    if (nShift == 0) {
        ShowNow();
        // ShowNow returns early when now is already shown and leaves the slider as it is; this
        // call puts the strip in line in that case too.
        ShowPosition();
        return;
    }
    LoadCities();
    // The wall time is turned into Universal Time with the base offset before the shift is added.
    m_moment.Show(UniversalOfWall(CLocalTime::Now(), m_clocks.BaseOffset()) + nShift);
    Changed();
}

bool CTimeSlider::ShowTypedTime()
{
    // The text is parsed first, so a bad one is refused without reading the city file.
    const TypedTimeResult typed = ParseTypedTime(m_pTyped->text().toStdString());
    if (!typed.time) {
        SetReason(QString::fromStdString(typed.strReason));
        return false;
    }
    // Has to come before ReadingCity, which looks the clock's city up among the cities loaded
    // here.
    LoadCities();
    const CityRecord* pCity = ReadingCity();
    if (!pCity) {
        const int nClock = m_activeClock ? m_activeClock() : -1;
        // Two different failures: no active clock and no base clock to read the time in, or a
        // clock whose city was not found.
        SetReason(QString::fromUtf8(nClock < 0 && m_clocks.FindBaseClock() < 0 ? kTypedTimeNoClock : kTypedTimeNoCity));
        return false;
    }
    SetReason({});
    // Read once, so the typed time is resolved and compared against the same now.
    const CLocalTime now = UniversalOfWall(CLocalTime::Now(), m_clocks.BaseOffset());
    const CLocalTime universal = MomentOfTypedTime(*typed.time, *pCity, now);
    // A typed time that is exactly now returns to the real now state; Show would leave the clocks
    // on a chosen moment with a shift of zero.
    if (universal == now) {
        ShowNow();
        return true;
    }
    m_moment.Show(universal);
    Changed();
    return true;
}

const CityRecord* CTimeSlider::ReadingCity() const
{
    int nClock = m_activeClock ? m_activeClock() : -1;
    // An index past the end is treated like -1, and the base clock takes over.
    if (nClock < 0 || nClock >= m_clocks.Count())
        nClock = m_clocks.FindBaseClock();
    if (nClock < 0)
        return nullptr;
    return m_moment.FindCity(m_clocks.At(nClock).strCity);
}

QString CTimeSlider::StatusText() const
{
    // Has to come first, because the optional from Universal() is dereferenced below without a
    // test of its own.
    if (m_moment.IsNow())
        return {};
    const CityRecord* pCity = ReadingCity();
    if (!pCity)
        return {};
    const CLocalTime local = CityTimeAt(*pCity, *m_moment.Universal());
    const std::string when =
        FormatTime(local, kShowingTimeFormat, m_clocks.Form()) + ' ' + local.Format(kShowingDateFormat);
    // Both values go into one arg call, so a "%1" inside a city's name is not taken for a
    // placeholder.
    return QString::fromUtf8(kShowingMoment)
        .arg(QString::fromStdString(when), QString::fromStdString(CityName(*pCity)));
}

void CTimeSlider::Changed()
{
    ShowPosition();
    emit momentChanged();
}

void CTimeSlider::ShowPosition()
{
    const std::int64_t nShift = m_moment.ShiftFrom(CLocalTime::Now(), m_clocks.BaseOffset());
    const bool bNow = m_moment.IsNow();
    m_bSettingSlider = true;
    // The division cuts toward zero, so 1000 and -1000 seconds land on positions 1 and -1, while
    // the label's text is made from the uncut shift. setValue emits valueChanged before it
    // returns, so the flag has to be set around it.
    m_pSlider->setValue(static_cast<int>(nShift / kMomentStep));
    m_bSettingSlider = false;
    const QString position = bNow ? QString::fromUtf8(kShownNow) : QString::fromStdString(MomentShiftText(nShift));
    m_pPosition->setText(position);
    m_pSlider->setAccessibleDescription(position + QStringLiteral(". ") + QString::fromUtf8(kShowTimeDescription));
    m_pNow->setEnabled(!bNow);
    m_pNowAction->setEnabled(!bNow);
}

void CTimeSlider::SetReason(const QString& reason)
{
    // The same reason given twice in a row is not announced again.
    if (m_pReason->text() == reason)
        return;
    m_pReason->setText(reason);
    m_pReason->setVisible(!reason.isEmpty());
    // The reason also becomes the field's description, so a screen reader finds it on the field
    // itself and not only in the label.
    m_pTyped->setAccessibleDescription(reason.isEmpty() ? QString::fromUtf8(kTypedTimeDescription) : reason);
    if (!reason.isEmpty())
        AnnounceAlert(m_pReason);
}

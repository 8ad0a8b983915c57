#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QMdiSubWindow>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "moment/daypart.h"
#include "timemodel/clock.h"
#include "timemodel/localtime.h"
#include "timemodel/timeform.h"

class ClockList;
class CQvDoc;
class SettingsStore;
class ShownMoment;
class CTickSource;
class IClockWindows;

// The display mode of the whole application.
enum class DisplayMode { Regular, Small };

// What a clock view reads besides its own members: the clock list with the base offset, the
// windows the clock commands act on, the display mode and the program's one-second beat, all
// owned by the main frame or its owner. Without a beat the view ticks only when told to; without
// a shown moment it shows now; without settings it shows no mark of the part of the day.
struct ClockViewContext {
    ClockList* pClocks = nullptr;
    IClockWindows* pWindows = nullptr;
    const DisplayMode* pMode = nullptr;
    CTickSource* pTicks = nullptr;
    const ShownMoment* pMoment = nullptr;
    const SettingsStore* pSettings = nullptr;
};

// Where a repaint of a client area W x H puts the three lines: a square of side min(W, H) on a
// grid of 150 units, moved down by d when the window is taller than wide.
struct ClockGeometry {
    float s = 0;                 // pixels per grid unit
    float d = 0;                 // vertical shift of the square
    int c = 0;                   // trunc(28 s)
    int nLargeHeight = 0;        // character height of the large font, c + 3
    int nSmallHeight = 0;        // character height of the small font, c
    std::array<QRect, 3> lines;  // full width; top and bottom from the grid rows
};
ClockGeometry ComputeClockGeometry(int nWidth, int nHeight);

// The three lines of a clock at the wall-clock time now: regular display "08:29 AM", "Tuesday",
// "03/29/1993"; small display the clock's name, "Tue. 03/29/1993", "08:29:32 AM".
// The times take the form chosen (the 12-hour clock by default); dates keep theirs.
std::array<QString, 3> ClockLines(const CClock& clock, std::int16_t nBaseHours, std::int16_t nBaseMinutes,
                                  CLocalTime now, DisplayMode mode, TimeForm form = TimeForm::TwelveHour);
// The same lines for the clock's own reading shown.
std::array<QString, 3> ClockLinesAt(const CClock& clock, CLocalTime shown, DisplayMode mode, TimeForm form);

// The smallest client area in which the three lines of a regular clock can be read: the small
// font 9 pixels high, the date in the large font within the width.
inline constexpr QSize kMinClockClientSize(90, 50);

// The band of a small clock window that the second and third lines occupy.
inline const QRect kSmallSecondsBand(0, 18, 275, 30);

// Draws one clock window: the time, weekday and date of its city as three centred lines of text
// that follow the window's size. Ticks with the program's one-second beat; repaints once a minute
// in the regular display and the band of its lower two lines every second in the small display.
class CQvView : public QWidget {
    Q_OBJECT
public:
    // The window of the clock at nClock: copies its font and colours and follows the beat.
    CQvView(const ClockViewContext& ctx, int nClock, QWidget* pParent = nullptr);

    // The first repaint; the minute starts undone.
    void OnInitialUpdate();
    // Asks for a repaint of the whole window.
    void UpdateView();
    // One tick of the beat.
    void OnTimerTick();
    // Copies the font and colours from the clock again (after they changed) and repaints.
    void ReloadLook();
    // Rename Clock on this window's clock; the small display repaints whatever the answer, as
    // its first line shows the name.
    void OnRenameClock();

    int Clock() const { return m_nClock; }
    // What the window shows now, as it would be painted.
    std::array<QString, 3> CurrentLines() const;
    // The mark of another moment shown ("+3 h 30 min"), empty while the clock shows now.
    QString ShiftMark() const;
    // The coming change of the clock city's offset within 7 days ("Clocks go back 1 hour on Sun
    // 29 Mar at 03:00, Paris time"), empty when none; its tooltip.
    QString OffsetChangeNote() const;
    // The part of the day the clock's city is in at the moment shown ("working hours", "evening",
    // "night", "early morning"), by its working hours; empty without settings.
    QString DayPartName() const;
    // Repaint requests made since creation, and the area of the last one (for the tests).
    int RepaintRequests() const { return m_nRepaintRequests; }
    QRect LastRepaintRect() const { return m_lastRepaintRect; }

protected:
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

private:
    void CopyLook();
    void RequestRepaint(const QRect& rect);
    // The clock's reading at the moment shown.
    CLocalTime ShownTime() const;
    void UpdateAccessibleText(const std::array<QString, 3>& lines, const QString& shiftMark);
    void DrawShiftMark(QPainter& painter, const QString& mark) const;
    std::optional<DayPart> CurrentDayPart() const;
    void DrawDayPartMark(QPainter& painter, DayPart part, const QColor& color) const;

    bool m_bMinuteDone = false;
    std::optional<DayPart> m_paintedDayPart;  // the mark of the last paint
    ClockLook m_look;
    std::int16_t m_nClock = -1;
    ClockViewContext m_ctx;
    int m_nRepaintRequests = 0;
    QRect m_lastRepaintRect;
};

// The child window that frames a clock view inside the main window. It has no close button and
// a system menu of Move, Size, Minimize and Maximize only: a clock is closed through the Close
// command, which protects the base clock.
class CClockFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    // Without a caption until it joins the client area (see CMainFrame::CreateClockWindow).
    CClockFrame(CQvDoc* pDoc, CQvView* pView);

    CQvDoc* Doc() const { return m_pDoc; }
    CQvView* View() const { return m_pView; }
    int Clock() const;

    // Removes Restore, Close, Stay on Top and the separators from the system menu.
    void ReduceSystemMenu();
    // Lets the next close through (the Close command and the exit).
    void AllowClose() { m_bAllowClose = true; }
    // Marks the window as the base clock's, or takes the mark away: its icon, and what a screen
    // reader says of it. The title stays as it is.
    void SetBaseMark(bool bBase);
    bool HasBaseMark() const { return m_bBaseMark; }

    // Whether the caption shows less than the whole title (the title bar elides it).
    bool TitleCut() const;

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    bool event(QEvent* pEvent) override;

private:
    CQvDoc* m_pDoc;
    CQvView* m_pView;
    bool m_bAllowClose = false;
    bool m_bBaseMark = false;
};

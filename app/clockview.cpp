#include "app/clockview.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionTitleBar>
#include <QToolTip>

#include "app/arrange.h"
#include "app/clockcommands.h"
#include "app/clockdoc.h"
#include "app/clockwindows.h"
#include "moment/offsetchange.h"
#include "moment/shownmoment.h"
#include "platform/accessibility.h"
#include "platform/fonts.h"
#include "platform/ticksource.h"
#include "resources/appresources.h"
#include "resources/messages.h"
#include "resources/momenttexts.h"
#include "settings/settings.h"
#include "startup/workfolder.h"
#include "timemodel/clocklist.h"

namespace {

// A grid row as a pixel row: y s + d, truncated toward zero.
int RowPixel(float y, float s, float d)
{
    return static_cast<int>(y * s + d);
}

QFont ClockFont(const std::string& strFace, int nHeight, int nWeight, bool bItalic)
{
    QFont font(QString::fromStdString(strFace));
    // A height of 0 asks for the font's default size; a tiny window still gets a tiny font.
    font.setPixelSize(std::max(1, nHeight));
    // 0 is "don't care": the normal weight.
    font.setWeight(nWeight <= 0 ? QFont::Normal : static_cast<QFont::Weight>(std::min(nWeight, 1000)));
    font.setItalic(bItalic);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

// One line centred horizontally and vertically in rect, the font's external leading counted in
// the line's height.
void DrawCentredLine(QPainter& painter, const QRect& rect, const QString& text, const QFont& font)
{
    painter.setFont(font);
    const QFontMetrics fm(font, painter.device());
    const int nLineHeight = fm.height() + std::max(0, fm.leading());
    const int x = rect.left() + (rect.width() - fm.horizontalAdvance(text)) / 2;
    const int y = rect.top() + (rect.height() - nLineHeight) / 2;
    painter.drawText(QPoint(x, y + fm.ascent()), text);
}

// The font at the largest size, down from its own, at which the line fits the window's width: a
// narrow strip clock or a wide face never cuts a line at both ends.
QFont FittedFont(const QFont& font, const QString& text, int nWidth, QPaintDevice* pDevice)
{
    QFont fitted(font);
    fitted.setPixelSize(FittedFontPixelSize(font.pixelSize(), nWidth, [&](int nPixelSize) {
        QFont trial(font);
        trial.setPixelSize(nPixelSize);
        return QFontMetrics(trial, pDevice).horizontalAdvance(text);
    }));
    return fitted;
}

// The title bar of a clock window without its close button: the maximise and minimise buttons
// move right into its place, as on a frame that never had one.
class CNoCloseTitleStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* pOption, QPainter* pPainter,
                            const QWidget* pWidget) const override
    {
        if (control == CC_TitleBar) {
            if (const auto* pTitle = qstyleoption_cast<const QStyleOptionTitleBar*>(pOption)) {
                QStyleOptionTitleBar title = *pTitle;
                title.subControls &= ~SC_TitleBarCloseButton;
                if (title.activeSubControls & SC_TitleBarCloseButton)
                    title.activeSubControls &= ~SC_TitleBarCloseButton;
                QProxyStyle::drawComplexControl(control, &title, pPainter, pWidget);
                return;
            }
        }
        QProxyStyle::drawComplexControl(control, pOption, pPainter, pWidget);
    }

    // A maximised clock window keeps its own title bar (without a close button) rather than
    // handing its buttons to the menu bar, where a close button would appear.
    int styleHint(StyleHint hint, const QStyleOption* pOption, const QWidget* pWidget,
                  QStyleHintReturn* pReturn) const override
    {
        if (hint == SH_Workspace_FillSpaceOnMaximize)
            return 1;
        // Square corners, without a mask: a paint of a client area full of masked windows cuts
        // each window's rounded corners out of the area still to paint and keeps a copy of that
        // ever more ragged region for each window, memory that grows with the square of the
        // windows.
        if (hint == SH_WindowFrame_Mask)
            return 0;
        return QProxyStyle::styleHint(hint, pOption, pWidget, pReturn);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* pOption, SubControl sub,
                         const QWidget* pWidget) const override
    {
        if (control == CC_TitleBar) {
            switch (sub) {
            case SC_TitleBarCloseButton: return {};
            case SC_TitleBarMaxButton:
            case SC_TitleBarNormalButton: {
                // Where the close button would be.
                return QProxyStyle::subControlRect(control, pOption, SC_TitleBarCloseButton, pWidget);
            }
            case SC_TitleBarMinButton: {
                const bool bMaxShown = pOption->subControls & (SC_TitleBarMaxButton | SC_TitleBarNormalButton);
                return QProxyStyle::subControlRect(control, pOption,
                                                   bMaxShown ? SC_TitleBarMaxButton : SC_TitleBarCloseButton, pWidget);
            }
            default: break;
            }
        }
        return QProxyStyle::subControlRect(control, pOption, sub, pWidget);
    }
};

QStyle* NoCloseTitleStyle()
{
    static QPointer<CNoCloseTitleStyle> pStyle;
    if (!pStyle) {
        pStyle = new CNoCloseTitleStyle;
        pStyle->setParent(qApp);
    }
    return pStyle;
}

}  // namespace

ClockGeometry ComputeClockGeometry(int nWidth, int nHeight)
{
    ClockGeometry geo;
    const float w = static_cast<float>(nWidth);
    float h = static_cast<float>(nHeight);
    if (h > w) {
        geo.d = (h - w) * 0.5f;
        h = w;
    }
    const float side = std::min(w, h);
    geo.s = side * (1.0f / 150.0f);
    geo.c = static_cast<int>(geo.s * 28.0f);
    geo.nLargeHeight = geo.c + 3;
    geo.nSmallHeight = geo.c;
    auto band = [&](int nTop, int nBottom) { return QRect(0, nTop, nWidth, nBottom - nTop); };
    geo.lines[0] = band(RowPixel(20, geo.s, geo.d) - 3, RowPixel(54, geo.s, geo.d));
    geo.lines[1] = band(RowPixel(60, geo.s, geo.d), RowPixel(90, geo.s, geo.d));
    geo.lines[2] = band(RowPixel(100, geo.s, geo.d) + 2, RowPixel(134, geo.s, geo.d) + 2);
    return geo;
}

std::array<QString, 3> ClockLines(const CClock& clock, std::int16_t nBaseHours, std::int16_t nBaseMinutes,
                                  CLocalTime now, DisplayMode mode, TimeForm form)
{
    return ClockLinesAt(clock, CityLocalTime(now, nBaseHours, nBaseMinutes, clock.offset), mode, form);
}

std::array<QString, 3> ClockLinesAt(const CClock& clock, CLocalTime shown, DisplayMode mode, TimeForm form)
{
    auto fmt = [&](const char* pPattern) { return QString::fromStdString(shown.Format(pPattern)); };
    auto time = [&](const char* pPattern) { return QString::fromStdString(FormatTime(shown, pPattern, form)); };
    if (mode == DisplayMode::Small) {
        return {QString::fromStdString(ClockShortName(clock)), fmt(kSmallClockDateFormat), time(kSmallClockTimeFormat)};
    }
    return {time(kClockTimeFormat), fmt(kClockDayFormat), fmt(kClockDateFormat)};
}

CQvView::CQvView(const ClockViewContext& ctx, int nClock, QWidget* pParent) : QWidget(pParent), m_ctx(ctx)
{
    m_nClock = static_cast<std::int16_t>(nClock);
    CopyLook();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(1, 1);
    if (m_ctx.pTicks)
        connect(m_ctx.pTicks, &CTickSource::ticked, this, &CQvView::OnTimerTick);
}

void CQvView::CopyLook()
{
    if (m_nClock < 0 || m_nClock >= m_ctx.pClocks->Count())
        return;
    m_look = m_ctx.pClocks->At(m_nClock).look;
}

void CQvView::ReloadLook()
{
    CopyLook();
    UpdateView();
}

void CQvView::OnInitialUpdate()
{
    UpdateView();
    m_bMinuteDone = false;
    if (auto* pFrame = qobject_cast<CClockFrame*>(parentWidget()))
        pFrame->ReduceSystemMenu();
}

void CQvView::RequestRepaint(const QRect& rect)
{
    ++m_nRepaintRequests;
    m_lastRepaintRect = rect;
    update(rect);
}

void CQvView::UpdateView()
{
    RequestRepaint(rect());
}

void CQvView::OnTimerTick()
{
    const int nSecond = CLocalTime::Now().ToFields().nSecond;
    if (*m_ctx.pMode == DisplayMode::Small) {
        // The band of the seconds, and the whole window when the part of the day moved on.
        if (m_paintedDayPart && CurrentDayPart() != m_paintedDayPart)
            UpdateView();
        else
            RequestRepaint(kSmallSecondsBand);
        return;
    }
    if (nSecond >= 1 && nSecond <= 29 && !m_bMinuteDone) {
        m_bMinuteDone = true;
        UpdateView();
    } else if (nSecond >= 30) {
        m_bMinuteDone = false;
    }
}

CLocalTime CQvView::ShownTime() const
{
    const ClockList& clocks = *m_ctx.pClocks;
    const CClock& clock = clocks.At(m_nClock);
    if (m_ctx.pMoment)
        return m_ctx.pMoment->ClockTime(clock, CLocalTime::Now(), clocks.BaseOffset());
    return CityLocalTime(CLocalTime::Now(), clocks.BaseHours(), clocks.BaseMinutes(), clock.offset);
}

std::array<QString, 3> CQvView::CurrentLines() const
{
    if (m_nClock < 0 || m_nClock >= m_ctx.pClocks->Count())
        return {};
    const ClockList& clocks = *m_ctx.pClocks;
    return ClockLinesAt(clocks.At(m_nClock), ShownTime(), *m_ctx.pMode, clocks.Form());
}

std::optional<DayPart> CQvView::CurrentDayPart() const
{
    if (!m_ctx.pSettings || m_nClock < 0 || m_nClock >= m_ctx.pClocks->Count())
        return std::nullopt;
    const WorkingHours hours = m_ctx.pSettings->WorkingHoursOf(m_ctx.pClocks->At(m_nClock).strCity);
    DayHours day;
    day.nWorkStart = hours.nStartHour;
    day.nWorkEnd = hours.nEndHour;
    return DayPartAt(ShownTime(), day);
}

QString CQvView::DayPartName() const
{
    const std::optional<DayPart> part = CurrentDayPart();
    return part ? QString::fromStdString(DayPartText(*part)) : QString();
}

QString CQvView::OffsetChangeNote() const
{
    if (!m_ctx.pWindows || m_nClock < 0 || m_nClock >= m_ctx.pClocks->Count())
        return {};
    const ClockList& clocks = *m_ctx.pClocks;
    const CClock& clock = clocks.At(m_nClock);
    // Read when asked for: nothing is scanned while nobody looks.
    const CityLookup lookup = FindCityRecord(clock.strCity, m_ctx.pWindows->Folder().CityFile());
    if (!lookup.Found())
        return {};
    const std::optional<OffsetChange> change =
        NextOffsetChange(lookup.record, UniversalOfWall(CLocalTime::Now(), clocks.BaseOffset()));
    return change ? QString::fromStdString(OffsetChangeText(*change, clock.strCity, clocks.Form())) : QString();
}

bool CQvView::event(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::ToolTip) {
        const QString note = OffsetChangeNote();
        if (note.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(pEvent)->globalPos(), note, this);
        return true;
    }
    return QWidget::event(pEvent);
}

QString CQvView::ShiftMark() const
{
    if (!m_ctx.pMoment || m_ctx.pMoment->IsNow())
        return {};
    return QString::fromStdString(
        MomentShiftText(m_ctx.pMoment->ShiftFrom(CLocalTime::Now(), m_ctx.pClocks->BaseOffset())));
}

void CQvView::UpdateAccessibleText(const std::array<QString, 3>& lines, const QString& shiftMark)
{
    const std::optional<DayPart> part = m_paintedDayPart;
    if (m_nClock < 0 || m_nClock >= m_ctx.pClocks->Count())
        return;
    // The name says whose time it is; the small display's seconds stay in the description, so
    // the name changes once a minute there too.
    const ClockList& clocks = *m_ctx.pClocks;
    const CClock& clock = clocks.At(m_nClock);
    QString name;
    if (*m_ctx.pMode == DisplayMode::Small) {
        const CLocalTime shown = ShownTime();
        name = QString::fromUtf8(kSmallClockSpoken)
                   .arg(lines[0], QString::fromStdString(FormatTime(shown, kClockTimeFormat, clocks.Form())), lines[1]);
    } else {
        name = QString::fromUtf8(kClockSpoken)
                   .arg(QString::fromStdString(ClockTitle(clock)), lines[0], lines[1], lines[2]);
    }
    if (!shiftMark.isEmpty())
        name = QString::fromUtf8(kClockShiftSpoken).arg(name, shiftMark);
    if (clock.bBase)
        name = QString::fromUtf8(kBaseClockSpoken).arg(name);
    QString description = lines[0] + u'\n' + lines[1] + u'\n' + lines[2];
    if (part)
        description += u'\n' + QString::fromStdString(DayPartText(*part));
    if (accessibleName() != name)
        setAccessibleName(name);
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
}

void CQvView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ClockGeometry geo = ComputeClockGeometry(width(), height());
    const QFont large = ClockFont(m_look.strFontFace, geo.nLargeHeight, m_look.nFontWeight, m_look.bItalic);
    const QFont small = ClockFont(m_look.strFontFace, geo.nSmallHeight, 0, m_look.bItalic);

    // White keeps the window's own background, the system's window colour.
    const QColor background =
        m_look.crBackground == kDefaultBackground ? palette().color(QPalette::Base) : ColorFromRef(m_look.crBackground);
    painter.fillRect(rect(), background);
    // The default green stays readable on whatever background is drawn; a colour the user chose
    // is drawn as chosen.
    const QColor textColor = m_look.crText == kDefaultTextColor
        ? ReadableTextColor(ColorFromRef(m_look.crText), background)
        : ColorFromRef(m_look.crText);
    painter.setPen(textColor);
    painter.setBackgroundMode(Qt::TransparentMode);

    const std::array<QString, 3> lines = CurrentLines();
    const bool bSmall = *m_ctx.pMode == DisplayMode::Small;
    for (int i = 0; i < 3; ++i) {
        const QString& text = lines[static_cast<std::size_t>(i)];
        DrawCentredLine(painter, geo.lines[static_cast<std::size_t>(i)], text,
                        FittedFont((!bSmall && i == 1) ? small : large, text, width(), painter.device()));
    }
    const QString mark = ShiftMark();
    if (!mark.isEmpty())
        DrawShiftMark(painter, mark);
    m_paintedDayPart = CurrentDayPart();
    if (m_paintedDayPart)
        DrawDayPartMark(painter, *m_paintedDayPart, textColor);
    UpdateAccessibleText(lines, mark);
}

void CQvView::DrawDayPartMark(QPainter& painter, DayPart part, const QColor& color) const
{
    // A disc in the clock's own text colour, readable on its background whatever the theme: full
    // for working hours, a ring for the night, the lower half filled in the evening and the upper
    // half in the early morning.
    const int nSide = std::clamp(height() / 8, 7, 14);
    const QRectF disc(width() - nSide - 3.5, 3.5, nSide, nSide);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.0));
    painter.setBrush(Qt::NoBrush);
    switch (part) {
    case DayPart::WorkingHours:
        painter.setBrush(color);
        painter.drawEllipse(disc);
        break;
    case DayPart::Night: painter.drawEllipse(disc); break;
    case DayPart::Evening:
    case DayPart::EarlyMorning:
        painter.drawEllipse(disc);
        painter.setBrush(color);
        // Angles in sixteenths of a degree, counter-clockwise from three o'clock.
        painter.drawChord(disc, part == DayPart::Evening ? 180 * 16 : 0, 180 * 16);
        break;
    }
    painter.restore();
}

void CQvView::DrawShiftMark(QPainter& painter, const QString& mark) const
{
    // In the top left corner, in the palette's selection colours: unmistakable on any clock
    // colour, in a light or a dark theme.
    QFont font = painter.font();
    font.setPixelSize(std::clamp(height() / 6, 9, 14));
    font.setItalic(false);
    font.setBold(true);
    const QFontMetrics fm(font, painter.device());
    const QRect box(0, 0, fm.horizontalAdvance(mark) + 6, fm.height() + 2);
    painter.fillRect(box, palette().color(QPalette::Highlight));
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, mark);
}

void CQvView::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        CmdClockFacts(*m_ctx.pClocks, m_nClock, *m_ctx.pWindows);
    QWidget::mouseDoubleClickEvent(pEvent);
}

void CQvView::OnRenameClock()
{
    // The dialog runs an event loop of its own, in which the window could go.
    const QPointer<CQvView> pSelf(this);
    CmdRenameClock(*m_ctx.pClocks, m_nClock, *m_ctx.pWindows);
    // A new name repaints through the list.
    if (pSelf && *m_ctx.pMode == DisplayMode::Small)
        UpdateView();
}

CClockFrame::CClockFrame(CQvDoc* pDoc, CQvView* pView) : m_pDoc(pDoc), m_pView(pView)
{
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint);
    setStyle(NoCloseTitleStyle());
    setWindowIcon(ClockDocumentIcon());
    setWidget(pView);
    pDoc->setParent(this);
    // The caption is set by whoever adds the frame to the client area, after adding it: the area
    // lays a captioned frame out several times over, measuring its caption each time.
    connect(pDoc, &CQvDoc::titleChanged, this, [this](const QString& strTitle) {
        setWindowTitle(strTitle);
        // Renamed: a screen reader hears the window's new name; the clock's own name follows
        // at its repaint.
        AnnounceNameChange(this);
        if (m_pView)
            m_pView->update();
    });
    ReduceSystemMenu();
}

int CClockFrame::Clock() const
{
    return m_pView->Clock();
}

void CClockFrame::ReduceSystemMenu()
{
    QMenu* pMenu = systemMenu();
    if (!pMenu)
        return;
    static const QStringList keep{QStringLiteral("Move"), QStringLiteral("Size"), QStringLiteral("Minimize"),
                                  QStringLiteral("Maximize")};
    const QList<QAction*> actions = pMenu->actions();
    for (QAction* pAction : actions) {
        const QString plain = QString(pAction->text()).remove(u'&');
        if (pAction->isSeparator() || !keep.contains(plain)) {
            pMenu->removeAction(pAction);
            // The Close item's Ctrl+F4 goes too. Each key of each window is an entry of the
            // application's one list of keys, which is searched from end to end whenever any
            // item with a key changes its state.
            pAction->setShortcuts({});
            pAction->setEnabled(false);
        }
    }
}

void CClockFrame::SetBaseMark(bool bBase)
{
    if (bBase == m_bBaseMark)
        return;
    m_bBaseMark = bBase;
    setWindowIcon(bBase ? BaseClockIcon() : ClockDocumentIcon());
    setAccessibleDescription(bBase ? QString::fromUtf8(kBaseClockDescription) : QString());
}

bool CClockFrame::TitleCut() const
{
    QStyleOptionTitleBar option;
    option.initFrom(this);
    option.text = windowTitle();
    option.titleBarFlags = windowFlags();
    option.titleBarState = static_cast<int>(windowState());
    option.subControls = QStyle::SC_All;
    const int nCaption = style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
    option.rect = QRect(0, 0, width(), nCaption);
    const QRect label = style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, this);
    return QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(option.text) > label.width();
}

bool CClockFrame::event(QEvent* pEvent)
{
    // A narrow tile cuts its caption short ("London, United..."): the pointer on the caption
    // shows the whole title. A screen reader has it whole already, as the window's name.
    if (pEvent->type() == QEvent::ToolTip && widget()) {
        const auto* pHelp = static_cast<QHelpEvent*>(pEvent);
        if (pHelp->pos().y() < widget()->y() && TitleCut()) {
            QToolTip::showText(pHelp->globalPos(), windowTitle(), this);
            return true;
        }
    }
    return QMdiSubWindow::event(pEvent);
}

void CClockFrame::closeEvent(QCloseEvent* pEvent)
{
    if (m_bAllowClose)
        QMdiSubWindow::closeEvent(pEvent);
    else
        pEvent->ignore();
}

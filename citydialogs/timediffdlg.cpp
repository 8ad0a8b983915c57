#include "citydialogs/timediffdlg.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QtMath>

#include "citydialogs/cityfacts.h"
#include "citydialogs/selectcitydlg.h"
#include "platform/fonts.h"
#include "platform/recordtext.h"
#include "resources/dlg_timediff.h"
#include "startup/workfolder.h"
#include "timemodel/citydb.h"
#include "timemodel/clocklist.h"
#include "timemodel/timediff.h"

namespace {

const QColor kLabelText(0, 0, 127);
const QColor kFirstRow(127, 0, 0);
const QColor kSecondRow(127, 127, 0);
const QColor kFirstRowText(255, 255, 0);

// Cell k, counted from 1, starts at x = 1 + 17 * (k - 1): cell 1 covers x 1 to 16, the dividing
// line stands at 17 and cell 2 starts at 18. The pitch is the cell width plus that one pixel.
constexpr int kCells = 24;
constexpr int kCellPitch = 17;
constexpr int kCellWidth = 16;
// The strip's extent in the client area of its box: x [1, 407), y [7, 51).
constexpr int kStripRight = 407;
constexpr int kStripBottom = 51;

// A shown time (" 10:15:30 AM ") without its seconds.
QString WithoutSeconds(const QString& time)
{
    const qsizetype nColon = time.lastIndexOf(u':');
    return nColon > time.indexOf(u':') ? time.left(nColon) + time.mid(nColon + 3) : time;
}

// The first n characters of a text, never half of a character.
QString FirstChars(const QString& text, int n)
{
    // Counts UTF-16 units while k counts characters: a surrogate pair adds 2 units but one
    // character. For n = 2 and a letter followed by an emoji, nUnits goes 0, 1, 3, and left(3)
    // keeps the pair whole. A lone high surrogate at the end adds 1, which keeps the index inside
    // the text.
    int nUnits = 0;
    for (int k = 0; k < n && nUnits < text.size(); ++k)
        nUnits += text[nUnits].isHighSurrogate() && nUnits + 1 < text.size() ? 2 : 1;
    return text.left(nUnits);
}

}  // namespace

// The label of one row of the strip, painted into the client area of its label box:
// 28 blanks, then the first 15 characters of the city, from pixel (2, 9).
class CRowLabel : public QWidget {
public:
    // The label covers its box and takes the box's size once, here. The box must have its final
    // size before the label is made.
    explicit CRowLabel(QWidget* pBox) : QWidget(pBox)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(pBox->rect());
    }

    void SetCity(const QString& city)
    {
        m_strShown = FirstChars(city, 15);
        // The row shows only the start of a long name: the pointer and a screen reader get it whole.
        parentWidget()->setAccessibleName(city);
        parentWidget()->setToolTip(m_strShown == city ? QString() : city);
        update();
    }
    const QString& Shown() const { return m_strShown; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFontMetrics fm(font());
        const QString blanks(28, u' ');
        const QColor back = DialogGround(palette());
        painter.fillRect(QRect(2, 9, fm.horizontalAdvance(blanks), fm.height()), back);
        painter.fillRect(QRect(2, 9, fm.horizontalAdvance(m_strShown), fm.height()), back);
        painter.setPen(ReadableTextColor(kLabelText, back));
        painter.drawText(QRect(2, 9, width(), fm.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         m_strShown);
    }

private:
    QString m_strShown;
};

// The comparison strip, painted into the client area of its box: two rows of 24 hour
// cells, the first city's day above and the second city's hours below.
class CComparisonStrip : public QWidget {
public:
    explicit CComparisonStrip(QWidget* pBox) : QWidget(pBox)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(pBox->rect());
        // The size is given in pixels because the cells are too: a size in points would grow with
        // the screen's resolution and leave the 16-pixel cells. The style hint asks for another
        // serif face where this family isn't installed.
        m_font = QFont(QStringLiteral("MS Serif"));
        m_font.setStyleHint(QFont::Serif);
        m_font.setPixelSize(10);
        m_font.setWeight(QFont::Bold);
    }

    void SetDifference(qint32 lDiff)
    {
        m_lDiff = lDiff;
        update();
    }
    qint32 Difference() const { return m_lDiff; }
    void SetForm(TimeForm form) { m_form = form; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(1, 7), QPoint(kStripRight - 1, 28)), kFirstRow);
        painter.fillRect(QRect(QPoint(1, 30), QPoint(kStripRight - 1, kStripBottom - 1)), kSecondRow);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawLine(1, 29, kStripRight - 1, 29);
        for (int n = 1; n < kCells; ++n)
            painter.drawLine(kCellPitch * n, 7, kCellPitch * n, kStripBottom - 1);

        painter.setFont(FittedFont(painter.device()->devicePixelRatioF()));
        for (int k = 1; k <= kCells; ++k) {
            const int x = 1 + kCellPitch * (k - 1);
            const int nHour1 = StripCellHour(k, false, m_lDiff);
            const int nHour2 = StripCellHour(k, true, m_lDiff);
            constexpr int kAlign = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
            painter.setPen(kFirstRowText);
            painter.drawText(QRect(x, 7, kCellWidth, 29 - 7), kAlign,
                             QString::fromStdString(StripHourNumber(nHour1, m_form)));
            painter.drawText(QRect(x, 16, kCellWidth, 29 - 16), kAlign,
                             QString::fromStdString(StripHourLabel(nHour1, m_form)));
            painter.setPen(Qt::black);
            painter.drawText(QRect(x, 30, kCellWidth, 51 - 30), kAlign,
                             QString::fromStdString(StripHourNumber(nHour2, m_form)));
            painter.drawText(QRect(x, 39, kCellWidth, 51 - 39), kAlign,
                             QString::fromStdString(StripHourLabel(nHour2, m_form)));
        }
    }

private:
    // The hour texts keep a pixel clear of the cell lines at every scale: where a screen of
    // fractional scale draws the letters wider than that allows, they are drawn a little narrower.
    QFont FittedFont(qreal dScale)
    {
        if (dScale == m_dFittedScale)
            return m_fitted;
        m_fitted = m_font;
        for (int nStretch = 100; nStretch >= 80; nStretch -= 4) {
            m_fitted.setStretch(nStretch);
            // On a fractional scale the lines and the centred letters fall between device pixels:
            // two to spare.
            if (InkWidth(m_fitted, dScale) <= (kCellWidth - 2) * dScale - (dScale == std::floor(dScale) ? 0 : 2))
                break;
        }
        m_dFittedScale = dScale;
        return m_fitted;
    }

    // The widest of the cells' texts as the screen draws it, in device pixels.
    static int InkWidth(const QFont& font, qreal dScale)
    {
        const QSize size(qCeil(40 * dScale), qCeil(20 * dScale));
        int nWidest = 0;
        for (const char* pText : {"am", "pm", "10", "11", "12"}) {
            QImage image(size, QImage::Format_RGB32);
            image.setDevicePixelRatio(dScale);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(4, 0, 32, 20), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                             QString::fromLatin1(pText));
            painter.end();
            int nLeft = size.width();
            int nRight = -1;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                        nLeft = std::min(nLeft, x);
                        nRight = std::max(nRight, x);
                    }
            nWidest = std::max(nWidest, nRight - nLeft + 1);
        }
        return nWidest;
    }

    QFont m_font;
    QFont m_fitted;
    qreal m_dFittedScale = 0;
    TimeForm m_form = TimeForm::TwelveHour;
    qint32 m_lDiff = 0;
};

CTimeDiffDlg::CTimeDiffDlg(ClockList& clocks, const WorkFolder& folder, QWidget* parent)
    : QDialog(parent), m_clocks(clocks), m_folder(folder)
{
    BuildDialog(this, DlgTimeDiff());
    const int ids[7] = {IdTimeDiff::Difference, IdTimeDiff::City1, IdTimeDiff::Time1, IdTimeDiff::City2,
                        IdTimeDiff::Time2,      IdTimeDiff::Date1, IdTimeDiff::Date2};
    for (int i = 0; i < 7; ++i)
        m_pEdits[i] = Control<QLineEdit>(this, ids[i]);

    auto* pBox1 = Control<QGroupBox>(this, IdTimeDiff::Label1);
    auto* pBox2 = Control<QGroupBox>(this, IdTimeDiff::Label2);
    auto* pStripBox = Control<QGroupBox>(this, IdTimeDiff::Strip);
    // The strip is drawn in pixels: where the dialog font makes its box smaller than the strip,
    // the box (and the dialog with it) grows to show all 24 hours rather than cut the last ones.
    const QSize need(kStripRight + 2, kStripBottom + 2);
    if (pStripBox->width() < need.width() || pStripBox->height() < need.height()) {
        const QSize grow(std::max(0, need.width() - pStripBox->width()),
                         std::max(0, need.height() - pStripBox->height()));
        pStripBox->resize(pStripBox->size() + grow);
        auto* pDifference = Control<QLineEdit>(this, IdTimeDiff::Difference);
        pDifference->resize(pDifference->width() + grow.width(), pDifference->height());
        setFixedSize(size() + grow);
    }
    m_pLabel1 = new CRowLabel(pBox1);
    m_pLabel2 = new CRowLabel(pBox2);
    m_pStrip = new CComparisonStrip(pStripBox);
    m_pStrip->SetForm(m_clocks.Form());
    pStripBox->setAccessibleName(QString::fromUtf8(kStripName));

    connect(Control<QPushButton>(this, IdTimeDiff::Switch), &QPushButton::clicked, this, &CTimeDiffDlg::SwitchCities);
    connect(Control<QPushButton>(this, IdTimeDiff::Browse1), &QPushButton::clicked, this, [this] { BrowseCity(1); });
    connect(Control<QPushButton>(this, IdTimeDiff::Browse2), &QPushButton::clicked, this, [this] { BrowseCity(2); });
    connect(Control<QPushButton>(this, CtlId::Ok), &QPushButton::clicked, this, [this] {
        GetTexts();
        accept();
    });
    ConnectHelpButton(this);

    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kTimerInterval);
    connect(m_pTimer, &QTimer::timeout, this, &CTimeDiffDlg::RefreshTimes);
}

CTimeDiffDlg::~CTimeDiffDlg() = default;

void CTimeDiffDlg::SetCities(const std::string& strCity1, const std::string& strCity2)
{
    m_strCity1Bytes = strCity1;
    m_strCity2Bytes = strCity2;
    m_strCity1 = QString::fromStdString(strCity1);
    m_strCity2 = QString::fromStdString(strCity2);
}

// A dialog can get more than one show event, so the flag keeps the lookups to the first. They run
// before the base class handles the event.
void CTimeDiffDlg::showEvent(QShowEvent* pEvent)
{
    if (!m_bInitialized)
        OnInitDialog();
    QDialog::showEvent(pEvent);
}

void CTimeDiffDlg::OnInitDialog()
{
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    PutTexts();

    // Both names through one opening of the city database.
    const TimeContext ctx = m_clocks.Context(CLocalTime::Now());
    RecordFile file;
    const FileResult opened = file.Open(m_folder.CityFile(), RecordFile::Mode::Read);
    const bool bOpened = opened.Ok();
    if (!bOpened)
        ShowCityFileFailure(this, false, m_folder.Shown(opened));
    bool bToldCut = false;
    const auto lookUp = [&](QString& strCity, const std::string& strBytes, qint32& lOffset) {
        // The bytes stand for the name only while it is the text they show.
        const std::string name =
            !strBytes.empty() && QString::fromStdString(strBytes) == strCity ? strBytes : ToBytes(strCity);
        const CityLookup lookup = bOpened ? FindCityRecordIn(file, name) : CityLookup{};
        // A read that failed before the name was met is told as a failed opening is: the city
        // may stand past it.
        if (lookup.FileFailed() && !bToldCut) {
            bToldCut = true;
            ShowCityFileFailure(this, false, m_folder.Shown(lookup.failure));
        }
        const TimeDiffCity city = LookUpCity(name, lookup, ctx);
        strCity = QString::fromStdString(city.strText);
        lOffset = city.lOffset;
    };
    lookUp(m_strCity1, m_strCity1Bytes, m_lOffset1);
    lookUp(m_strCity2, m_strCity2Bytes, m_lOffset2);
    file.Close();

    ShowDifference();
    m_pTimer->start();
}

void CTimeDiffDlg::ShowDifference()
{
    // Offsets are positive to the west, so a positive result means that the first city's clock is
    // behind. With 18000 for the first city and 0 for the second, the difference is 18000 seconds:
    // the first is 5 hours behind.
    const qint32 lDiff = m_lOffset1 - m_lOffset2;
    m_strDifference = QString::fromStdString(BuildDifferenceText(ToBytes(m_strCity1), ToBytes(m_strCity2), lDiff));
    m_pLabel1->SetCity(m_strCity1);
    m_pLabel2->SetCity(m_strCity2);
    m_pStrip->SetDifference(lDiff);
    // Must follow the three calls above, because StripText reads the names and the difference back
    // from the widgets.
    m_pStrip->parentWidget()->setAccessibleDescription(StripText());
    PutTexts();
}

QString CTimeDiffDlg::StripText() const
{
    QString text;
    for (int nRow = 0; nRow < 2; ++nRow) {
        text += (nRow == 0 ? m_pLabel1 : m_pLabel2)->Shown() + u':';
        for (int k = 1; k <= 24; ++k) {
            const int nHour = StripCellHour(k, nRow == 1, m_pStrip->Difference());
            const TimeForm form = m_clocks.Form();
            const std::string label = StripHourLabel(nHour, form);
            text += u' ' + QString::fromStdString(StripHourNumber(nHour, form) + (label.empty() ? "" : " ") + label);
        }
        if (nRow == 0)
            text += QString::fromUtf8(kStripRowSeparator);
    }
    return text;
}

void CTimeDiffDlg::RefreshTimes()
{
    const CLocalTime wall = CLocalTime::Now();
    const TimeDiffClock clock1 =
        CityClockTexts(wall, m_clocks.BaseHours(), m_clocks.BaseMinutes(), m_lOffset1, m_clocks.Form());
    const TimeDiffClock clock2 =
        CityClockTexts(wall, m_clocks.BaseHours(), m_clocks.BaseMinutes(), m_lOffset2, m_clocks.Form());
    m_strTime1 = QString::fromStdString(clock1.strTime);
    m_strDate1 = QString::fromStdString(clock1.strDate);
    m_strTime2 = QString::fromStdString(clock2.strTime);
    m_strDate2 = QString::fromStdString(clock2.strDate);
    PutTexts();
}

// Swapping the offsets turns the sign of the difference, and ShowDifference rebuilds sentence,
// labels and strip from it. The times and dates follow at the next tick.
void CTimeDiffDlg::SwitchCities()
{
    std::swap(m_lOffset1, m_lOffset2);
    std::swap(m_strCity1, m_strCity2);
    ShowDifference();
}

void CTimeDiffDlg::BrowseCity(int nCity)
{
    CSelectCityDlg picker(m_clocks, m_folder, this);
    if (picker.exec() == QDialog::Accepted) {
        // The lookup uses the picker's bytes, not its displayed text, so a name that isn't UTF-8
        // still finds its record.
        const std::string name = picker.m_strCityBytes;
        const CityLookup lookup = FindCityRecord(name, m_folder.CityFile());
        // On a file failure the city keeps its former name and offset, as it does when the picker
        // is cancelled.
        if (lookup.FileFailed()) {
            ShowCityFileFailure(this, true, m_folder.Shown(lookup.failure));
        } else {
            const TimeDiffCity city = LookUpCity(name, lookup, m_clocks.Context(CLocalTime::Now()));
            (nCity == 1 ? m_strCity1 : m_strCity2) = QString::fromStdString(city.strText);
            (nCity == 1 ? m_lOffset1 : m_lOffset2) = city.lOffset;
        }
    }
    // The picker closing over the dialog repaints it: the sentence and the strip follow.
    ShowDifference();
}

void CTimeDiffDlg::PutTexts()
{
    const QString* texts[7] = {&m_strDifference, &m_strCity1, &m_strTime1, &m_strCity2,
                               &m_strTime2,      &m_strDate1, &m_strDate2};
    for (int i = 0; i < 7; ++i) {
        // A screen reader reads the focused field again at each change of its text: a time with
        // the focus follows its minute, not every second.
        const bool bTime = texts[i] == &m_strTime1 || texts[i] == &m_strTime2;
        if (bTime && m_pEdits[i]->hasFocus() && WithoutSeconds(m_pEdits[i]->text()) == WithoutSeconds(*texts[i]))
            continue;
        if (m_pEdits[i]->text() != *texts[i]) {
            m_pEdits[i]->setText(*texts[i]);
            m_pEdits[i]->setCursorPosition(0);
        }
    }
}

// The reverse of PutTexts, run when OK is pressed, with the same order of strings.
void CTimeDiffDlg::GetTexts()
{
    QString* texts[7] = {&m_strDifference, &m_strCity1, &m_strTime1, &m_strCity2,
                         &m_strTime2,      &m_strDate1, &m_strDate2};
    for (int i = 0; i < 7; ++i)
        *texts[i] = m_pEdits[i]->text();
}

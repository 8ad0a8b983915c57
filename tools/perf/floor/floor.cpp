// qvfloor [--indicator | --seconds]: a bare Qt 6 MDI window, 600 x 440 at 26, 16, with six
// tiled clock sub-windows that show a time, a weekday and a date in three centred lines. One
// single-shot timer, aimed at the next minute, repaints every window once a minute.
//   --indicator  adds a toolbar with a small seconds indicator (" : 07 " on white): the timer is
//                aimed at each second and repaints the indicator alone, the windows once a minute
//   --seconds    aims the timer at each second and repaints the band of the two lower lines of
//                every window (name, date, time with seconds, as in a strip of small clocks)
// Nothing else: no menus, status bar or files. The floor Quorvel is measured against.
#include <chrono>
#include <cstring>
#include <vector>

#include <QApplication>
#include <QDateTime>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTimer>
#include <QToolBar>

namespace {

bool g_bSeconds = false;
bool g_bIndicator = false;

class ClockWidget : public QWidget {
public:
    ClockWidget(int nOffsetSeconds, const QString& name) : m_nOffset(nOffsetSeconds), m_name(name)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    QRect LowerBand() const
    {
        const int side = std::min(width(), height());
        const int d = height() > width() ? (height() - width()) / 2 : 0;
        return QRect(0, d + side * 60 / 150, width(), side * 76 / 150);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
        const QDateTime t = QDateTime::currentDateTime().addSecs(m_nOffset);
        // As the clocks of the small display: the name, the date, the time with seconds.
        const QString lines[3] = {
            g_bSeconds ? m_name : t.toString(QStringLiteral("hh:mm AP")),
            g_bSeconds ? t.toString(QStringLiteral("ddd. MM/dd/yyyy")) : t.toString(QStringLiteral("dddd")),
            g_bSeconds ? t.toString(QStringLiteral("hh:mm:ss AP")) : t.toString(QStringLiteral("MM/dd/yyyy"))};
        const int side = std::min(width(), height());
        const int d = height() > width() ? (height() - width()) / 2 : 0;
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPixelSize(std::max(1, side * 28 / 150 + (g_bSeconds ? 0 : 3)));
        painter.setFont(font);
        const int rows[4] = {20, 60, 100, 134};
        for (int i = 0; i < 3; ++i) {
            const QRect band(0, d + side * rows[i] / 150, width(), side * (rows[i + 1] - rows[i]) / 150);
            painter.drawText(band, Qt::AlignCenter, lines[i]);
        }
    }

private:
    int m_nOffset;
    QString m_name;
};

// " : 07 ", black on an opaque white ground.
class SecondsIndicator : public QWidget {
public:
    SecondsIndicator()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(fontMetrics().horizontalAdvance(QStringLiteral(" : 00 ")) + 40, fontMetrics().height() + 6);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
        const QString text = QTime::currentTime().toString(QStringLiteral(" : ss "));
        const QRect box(20, 3, fontMetrics().horizontalAdvance(text), fontMetrics().height());
        painter.fillRect(box, Qt::white);
        painter.drawText(box.left(), box.top() + fontMetrics().ascent(), text);
    }
};

// Milliseconds to the next full second (or minute) of the wall clock, a little after it.
int MsToNext(bool bSecond)
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const long long period = bSecond ? 1000 : 60000;
    return static_cast<int>(period - ms % period) + 5;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_bSeconds = argc > 1 && std::strcmp(argv[1], "--seconds") == 0;
    g_bIndicator = argc > 1 && std::strcmp(argv[1], "--indicator") == 0;
    const bool bEverySecond = g_bSeconds || g_bIndicator;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("qvfloor"));
    auto* pArea = new QMdiArea;
    window.setCentralWidget(pArea);
    SecondsIndicator* pIndicator = nullptr;
    if (g_bIndicator) {
        auto* pBar = window.addToolBar(QStringLiteral("Toolbar"));
        pIndicator = new SecondsIndicator;
        pBar->addWidget(pIndicator);
    }
    std::vector<ClockWidget*> clocks;
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("Clock %1").arg(i + 1);
        auto* pClock = new ClockWidget(i * 3600, name);
        auto* pSub = pArea->addSubWindow(pClock);
        pSub->setWindowTitle(name);
        clocks.push_back(pClock);
    }
    window.resize(600, 440);
    window.move(26, 16);
    window.show();
    pArea->tileSubWindows();

    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    int nLastMinute = QTime::currentTime().minute();
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const int nMinute = QTime::currentTime().minute();
        for (ClockWidget* pClock : clocks) {
            if (g_bSeconds)
                pClock->update(pClock->LowerBand());
            else if (nMinute != nLastMinute)
                pClock->update();
        }
        if (pIndicator)
            pIndicator->update();
        nLastMinute = nMinute;
        timer.start(MsToNext(bEverySecond));
    });
    timer.start(MsToNext(bEverySecond));
    return app.exec();
}

// qvfloor [--seconds]: a bare Qt 6 MDI window, 600 x 440 at 26, 16, with six tiled clock
// sub-windows that show a time, a weekday and a date in three centred lines. One single-shot
// timer, aimed at the next minute, repaints every window once a minute; with --seconds it is
// aimed at the next second and repaints the band of the two lower lines of every window each
// second. Nothing else: no menus, toolbar, status bar or files. The floor Quorvel is measured
// against.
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

namespace {

bool g_bSeconds = false;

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

// Milliseconds to the next full second (or minute) of the wall clock, a little after it.
int MsToNext(bool bSecond)
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const long long period = bSecond ? 1000 : 60000;
    return static_cast<int>(period - ms % period) + 5;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_bSeconds = argc > 1 && std::strcmp(argv[1], "--seconds") == 0;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("qvfloor"));
    auto* pArea = new QMdiArea;
    window.setCentralWidget(pArea);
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
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (ClockWidget* pClock : clocks) {
            if (g_bSeconds)
                pClock->update(pClock->LowerBand());
            else
                pClock->update();
        }
        timer.start(MsToNext(g_bSeconds));
    });
    timer.start(MsToNext(g_bSeconds));
    return app.exec();
}

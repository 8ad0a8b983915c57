// The program on screens of more than one device pixel to a pixel (run at the scales 1, 1.5 and
// 2 by QT_SCALE_FACTOR): the pictures are drawn at the screen's resolution, not blown up into
// blocks, and the Time Difference strip's texts keep clear of its cell lines.

#include <cmath>
#include <cstdlib>

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "app/mainframe.h"
#include "app/toolbar.h"
#include "citydialogs/timediffdlg.h"
#include "platform/fonts.h"
#include "resources/appresources.h"
#include "tests/support/appfixture.h"
#include "tests/support/testappservices.h"
#include "tests/support/testclocks.h"

using namespace appfixture;

namespace {

// How many of the picture's aligned 2 x 2 squares hold more than one colour: none for pixels
// that were doubled.
int MixedSquares(const QImage& image)
{
    int nMixed = 0;
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb c = image.pixel(x, y);
            nMixed += image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c || image.pixel(x + 1, y + 1) != c;
        }
    return nMixed;
}

double Scale()
{
    return qApp->devicePixelRatio();
}

}  // namespace

class TestHighDpi : public QObject {
    Q_OBJECT

private slots:
    void theScaleIsTheScreens()
    {
        // QV_EXPECT_SCALE: a scale the desktop sets otherwise (Xft.dpi).
        const double dWanted =
            qEnvironmentVariable("QV_EXPECT_SCALE", qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")))
                .toDouble();
        QCOMPARE(Scale(), dWanted);
    }

    // At 1 the pictures are their own pixels; at any other scale they fill the device pixels
    // with a drawing, sharp edges and no blocks.
    void picturesAreDrawnAtTheScreensScale_data()
    {
        QTest::addColumn<double>("scale");
        for (double d : {1.0, 1.5, 2.0, 3.0})
            QTest::addRow("%g", d) << d;
    }
    void picturesAreDrawnAtTheScreensScale()
    {
        QFETCH(double, scale);
        for (const ToolbarSlot& slot : ToolbarSlots()) {
            if (!slot.pPicture)
                continue;
            const QPixmap shown = ToolbarPicture(slot.pPicture).pixmap(QSize(16, 15), scale);
            const QString strWhat = QString::fromUtf8(slot.pPicture);
            QCOMPARE(shown.size(), QSize(qRound(16 * scale), qRound(15 * scale)));
            QCOMPARE(shown.devicePixelRatio(), scale);
            const QImage pixels(QStringLiteral(":/quorvel/images/%1.png").arg(strWhat));
            if (scale == 1.0) {
                QCOMPARE(shown.toImage().convertToFormat(QImage::Format_RGB32),
                         pixels.convertToFormat(QImage::Format_RGB32));
            } else if (scale == 2.0 && strWhat != QLatin1String("facts") && strWhat != QLatin1String("tile")) {
                // Pictures of straight lines only look the same doubled; round ones don't.
                QVERIFY2(MixedSquares(shown.toImage()) > 0, qPrintable(strWhat));
            }
        }
        // The program's icon as well, at the sizes a desktop asks for.
        const QPixmap icon = ProgramIcon().pixmap(QSize(32, 32), scale);
        QCOMPARE(icon.size(), QSize(qRound(32 * scale), qRound(32 * scale)));
        if (scale >= 2.0)
            QVERIFY(MixedSquares(icon.toImage()) > 0);
    }

    // The toolbar's buttons show their pictures at the screen's resolution.
    void theToolbarIsSharp()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        QVERIFY(app.Start());
        QVERIFY(QTest::qWaitForWindowExposed(app.Frame()));
        CQvToolBar* pBar = ToolBar(app.Frame());
        QVERIFY(pBar);
        QCOMPARE(pBar->iconSize(), QSize(16, 15));
        const QImage image = pBar->grab().toImage();
        QCOMPARE(image.devicePixelRatio(), Scale());
        if (Scale() >= 2.0) {
            const QWidget* pButton = pBar->widgetForAction(app.Frame()->Action(QvCmd::SelectCity));
            QVERIFY(pButton);
            const QRect area(pButton->geometry().topLeft() * Scale(), pButton->size() * Scale());
            QVERIFY(MixedSquares(image.copy(area)) > 0);
        }
    }

    // With QV_LAYOUT_FILE set: the place and size of every control of the main window and of the
    // Time Difference box, in the program's pixels, and the dialog font's size, written there.
    void layoutIsWritten()
    {
        const QString strFile = qEnvironmentVariable("QV_LAYOUT_FILE");
        if (strFile.isEmpty())
            QSKIP("QV_LAYOUT_FILE not set");
        QStringList lines;
        const QFontInfo font(DialogFont());
        lines << QStringLiteral("dialog font %1 px, %2 dpi")
                     .arg(font.pixelSize())
                     .arg(qApp->primaryScreen()->logicalDotsPerInchY());
        auto describe = [&lines](QWidget* pWindow) {
            lines << QStringLiteral("%1 %2x%3")
                         .arg(QString::fromLatin1(pWindow->metaObject()->className()))
                         .arg(pWindow->width())
                         .arg(pWindow->height());
            for (QWidget* pWidget : pWindow->findChildren<QWidget*>()) {
                if (!pWidget->isVisibleTo(pWindow))
                    continue;
                const QRect r(pWidget->mapTo(pWindow, QPoint(0, 0)), pWidget->size());
                lines << QStringLiteral("  %1 %2 %3,%4 %5x%6")
                             .arg(QString::fromLatin1(pWidget->metaObject()->className()), pWidget->objectName())
                             .arg(r.x())
                             .arg(r.y())
                             .arg(r.width())
                             .arg(r.height());
            }
        };
        {
            StartedApp app;
            WriteWorldCities(app.Folder());
            QVERIFY(app.Start());
            QVERIFY(QTest::qWaitForWindowExposed(app.Frame()));
            app.Frame()->resize(640, 480);
            // The toolbar's seconds indicator shows from the first tick: one tick now, so that
            // both runs describe it, however late their beat would have come.
            app.Frame()->Ticks().Tick();
            QTest::qWait(50);
            describe(app.Frame());
        }
        fixture::SetService(&CServices::messageBox, {});
        WorkDir dir;
        WriteCities({City("Paris", "France", 1, 0, false)}, dir.Folder().CityFile());
        ClockList clocks;
        CTimeDiffDlg dlg(clocks, dir.Folder(), nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        describe(&dlg);
        QFile out(strFile);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(lines.join(u'\n').toUtf8() + '\n');
    }

    // Each hour's number and "am" or "pm" keep at least one pixel from the lines either side.
    void theStripKeepsAMargin()
    {
        fixture::SetService(&CServices::messageBox, {});
        WorkDir dir;
        SetNow(1995, 3, 14, 10, 15, 30);
        WriteCities({City("Paris", "France", 1, 0, false), City("Tokyo", "Japan", 9, 0, false)},
                    dir.Folder().CityFile());
        ClockList clocks;
        AddTestClock(clocks, "Paris", "France", -1, 0, true);
        CTimeDiffDlg dlg(clocks, dir.Folder(), nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QWidget* pStrip = nullptr;
        for (QWidget* pWidget : dlg.findChildren<QWidget*>())
            if (pWidget->testAttribute(Qt::WA_TransparentForMouseEvents) && pWidget->width() >= 407 &&
                QLatin1String(pWidget->metaObject()->className()) == QLatin1String("QWidget"))
                pStrip = pWidget;
        QVERIFY(pStrip);
        const QImage image = pStrip->grab().toImage();
        const double s = image.devicePixelRatio();
        // The two rows' grounds; what is neither ground nor black is a letter's (the first row's
        // letters are yellow, the second's black, edged by pixels of neither colour).
        const QRgb grounds[2] = {qRgb(127, 0, 0), qRgb(127, 127, 0)};
        const int rows[2][2] = {{8, 28}, {31, 50}};
        for (int nRow = 0; nRow < 2; ++nRow) {
            const int yTop = qRound(rows[nRow][0] * s);
            const int yBottom = qRound(rows[nRow][1] * s);
            // The cell lines: the columns black from the row's top to its bottom.
            QList<int> lines;
            for (int x = 0; x < image.width(); ++x) {
                bool bBlack = true;
                for (int y = yTop; y < yBottom && bBlack; ++y)
                    bBlack = (image.pixel(x, y) & 0xFFFFFFu) == 0;
                if (bBlack)
                    lines << x;
            }
            QCOMPARE(lines.size() >= 23, true);
            int nLeast = image.width();
            QPoint at;
            for (int y = yTop; y < yBottom; ++y)
                for (int x = lines.front(); x <= lines.back(); ++x) {
                    const QRgb c = image.pixel(x, y) | 0xFF000000u;
                    if (c == grounds[nRow] || lines.contains(x) || (nRow == 1 && c == qRgb(0, 0, 0)))
                        continue;
                    for (int nLine : std::as_const(lines))
                        if (std::abs(x - nLine) - 1 < nLeast) {
                            nLeast = std::abs(x - nLine) - 1;
                            at = QPoint(x, y);
                        }
                }
            // At least one pixel clear, in the program's pixels.
            QVERIFY2(nLeast >= s - 0.01,
                     qPrintable(QStringLiteral("row %1: %2 device pixels clear at %3, %4")
                                    .arg(nRow + 1)
                                    .arg(nLeast)
                                    .arg(at.x())
                                    .arg(at.y())));
        }
        SetService(&CAppServices::now, {});
    }
};

QTEST_MAIN(TestHighDpi)
#include "test_highdpi.moc"

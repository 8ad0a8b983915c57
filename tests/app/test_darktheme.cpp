// The program under a dark desktop theme: the guide and the clocks are grabbed as they are drawn
// and the contrast of their text against the ground actually drawn is measured. With
// QV_SCREENSHOT_DIR set, the grabs are kept there as PNG files.

#include <algorithm>
#include <map>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QStyleFactory>
#include <QTest>
#include <QTextBrowser>

#include "app/helpwindow.h"
#include "platform/fonts.h"
#include "tests/support/appfixture.h"

using namespace appfixture;

namespace {

// Adwaita's dark colours, as the GTK platform theme hands them to Qt.
QPalette DarkPalette()
{
    QPalette pal;
    const QColor window(53, 53, 53);
    const QColor base(45, 45, 45);
    const QColor text(238, 238, 236);
    pal.setColor(QPalette::Window, window);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Base, base);
    pal.setColor(QPalette::AlternateBase, QColor(60, 60, 60));
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::Button, window);
    pal.setColor(QPalette::ButtonText, text);
    pal.setColor(QPalette::ToolTipBase, base);
    pal.setColor(QPalette::ToolTipText, text);
    pal.setColor(QPalette::Link, QColor(53, 132, 228).lighter(140));
    pal.setColor(QPalette::Highlight, QColor(21, 83, 158));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(145, 145, 144));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(145, 145, 144));
    return pal;
}

struct Measured {
    QColor ground;  // the colour of most pixels
    QColor ink;     // the pixel that stands out most from it
    double ratio = 0;
};

// The ground is the commonest colour of the area; the ink the colour of highest contrast to it,
// among colours that cover at least a few pixels (the cores of the letters, not a stray dot).
Measured Measure(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    Measured m;
    const auto commonest = std::max_element(counts.begin(), counts.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
    m.ground = QColor::fromRgb(commonest->first);
    for (const auto& [rgb, nCount] : counts) {
        const double ratio = ContrastRatio(QColor::fromRgb(rgb), m.ground);
        if (nCount >= 4 && ratio > m.ratio) {
            m.ratio = ratio;
            m.ink = QColor::fromRgb(rgb);
        }
    }
    return m;
}

void Keep(const QImage& image, const QString& strName)
{
    const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(strName));
}

QString Describe(const Measured& m)
{
    return QStringLiteral("%1 on %2: %3:1").arg(m.ink.name(), m.ground.name()).arg(m.ratio, 0, 'f', 2);
}

}  // namespace

class TestDarkTheme : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(DarkPalette());
    }

    void theGuideIsReadable()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        QVERIFY(app.Start());
        app.Frame()->Action(QvCmd::HelpIndex)->trigger();
        CHelpWindow* pHelp = app.pApp->HelpWindow();
        QVERIFY(pHelp);
        QVERIFY(QTest::qWaitForWindowExposed(pHelp));
        QWidget* pPage = pHelp->Browser()->viewport();
        const QImage image = pPage->grab().toImage();
        Keep(pHelp->grab().toImage(), QStringLiteral("dark-help-window.png"));
        const Measured m = Measure(image, image.rect());
        // The page is drawn on the palette's ground, its text in the palette's text colour.
        QCOMPARE(m.ground, DarkPalette().color(QPalette::Base));
        QVERIFY2(m.ratio >= kReadableContrast, qPrintable(Describe(m)));
    }

    // Default green on the default ground, on a ground the user chose, and a text colour the user
    // chose, which stays as chosen.
    void theClocksAreReadable()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        CClock paris = StoredClock("Paris", "France", true);
        CClock tokyo = StoredClock("Tokyo", "Japan");
        tokyo.look.crBackground = 0x00400000;  // dark blue, chosen with Color
        CClock lima = StoredClock("Lima", "Peru");
        lima.look.crText = 0x00FFC0C0;  // a light lavender, chosen with Font
        WriteClocks(app.Folder(), {paris, tokyo, lima});
        SetNow(1995, 7, 14, 10, 0, 30);
        QVERIFY(app.Start());
        QVERIFY(QTest::qWaitForWindowExposed(app.Frame()));
        Keep(app.Frame()->grab().toImage(), QStringLiteral("dark-main-window.png"));
        for (CClockFrame* pFrame : app.Frame()->ClockFrames()) {
            const QImage image = pFrame->View()->grab().toImage();
            const Measured m = Measure(image, image.rect());
            const QString strWhat = pFrame->windowTitle() + QStringLiteral(": ") + Describe(m);
            QVERIFY2(m.ratio >= kReadableContrast, qPrintable(strWhat));
            if (pFrame->Clock() == 2)
                QCOMPARE(m.ink, QColor(0xC0, 0xC0, 0xFF));
            else
                QVERIFY2(m.ink.green() > m.ink.red() && m.ink.green() > m.ink.blue(), qPrintable(strWhat));
        }
        // The default ground is the palette's, not white.
        QCOMPARE(Measure(app.Frame()->FrameOfClock(0)->View()->grab().toImage(),
                         app.Frame()->FrameOfClock(0)->View()->rect())
                     .ground,
                 DarkPalette().color(QPalette::Base));
    }
};

QTEST_MAIN(TestDarkTheme)
#include "test_darktheme.moc"

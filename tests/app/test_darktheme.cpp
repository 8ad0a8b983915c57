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
#include "tests/support/inkcontrast.h"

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

void Keep(const QImage& image, const QString& strName)
{
    const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(strName));
}

QString Describe(const InkReading& m)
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
        const InkReading m = MeasureInk(image, image.rect());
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
            const InkReading m = MeasureInk(image, image.rect());
            const QString strWhat = pFrame->windowTitle() + QStringLiteral(": ") + Describe(m);
            QVERIFY2(m.ratio >= kReadableContrast, qPrintable(strWhat));
            if (pFrame->Clock() == 2)
                QCOMPARE(m.ink, QColor(0xC0, 0xC0, 0xFF));
            else
                QVERIFY2(m.ink.green() > m.ink.red() && m.ink.green() > m.ink.blue(), qPrintable(strWhat));
        }
        // The default ground is the palette's, not white.
        QCOMPARE(MeasureInk(app.Frame()->FrameOfClock(0)->View()->grab().toImage(),
                            app.Frame()->FrameOfClock(0)->View()->rect())
                     .ground,
                 DarkPalette().color(QPalette::Base));
    }
};

QTEST_MAIN(TestDarkTheme)
#include "test_darktheme.moc"

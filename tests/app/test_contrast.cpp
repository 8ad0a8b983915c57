// Every window and dialog under a dark and a light palette: each text is grabbed as it is drawn
// and its contrast against the ground drawn beneath it is measured, disabled controls and the
// dimmed key panes included. With QV_SCREENSHOT_DIR set, the grabs are kept there as PNG files.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include "alarmdialogs/alarmsdlg.h"
#include "app/aboutdlg.h"
#include "app/chooseclocksdlg.h"
#include "app/clockview.h"
#include "app/noticebar.h"
#include "app/renameclockdlg.h"
#include "citydialogs/citylistdlg.h"
#include "citydialogs/selectcitydlg.h"
#include "citydialogs/timediffdlg.h"
#include "citydialogs/updaterulesdlg.h"
#include "conversiondialogs/conversionsdlg.h"
#include "platform/fontcolordlg.h"
#include "platform/fonts.h"
#include "resources/platformtexts.h"
#include "settings/settings.h"
#include "tests/support/appfixture.h"
#include "tests/support/inkcontrast.h"
#include "tests/support/testappservices.h"
#include "tests/support/testclocks.h"
#include "tests/support/testservices.h"

using namespace appfixture;

Q_DECLARE_METATYPE(QPalette)

namespace {

// Adwaita's dark colours as the GTK platform theme hands them to Qt, with its disabled texts,
// which stand barely apart from the grounds they are drawn on.
QPalette DarkPalette()
{
    QPalette pal;
    const QColor window(53, 53, 53);
    const QColor base(45, 45, 45);
    const QColor text(238, 238, 236);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Window, window);
        pal.setColor(group, QPalette::WindowText, text);
        pal.setColor(group, QPalette::Base, base);
        pal.setColor(group, QPalette::AlternateBase, QColor(60, 60, 60));
        pal.setColor(group, QPalette::Text, text);
        pal.setColor(group, QPalette::Button, window);
        pal.setColor(group, QPalette::ButtonText, text);
        pal.setColor(group, QPalette::ToolTipBase, base);
        pal.setColor(group, QPalette::ToolTipText, text);
        pal.setColor(group, QPalette::Highlight, QColor(21, 83, 158));
        pal.setColor(group, QPalette::HighlightedText, Qt::white);
        pal.setColor(group, QPalette::Light, QColor(70, 70, 70));
        pal.setColor(group, QPalette::Midlight, QColor(62, 62, 62));
        pal.setColor(group, QPalette::Mid, QColor(40, 40, 40));
        pal.setColor(group, QPalette::Dark, QColor(30, 30, 30));
        pal.setColor(group, QPalette::Shadow, QColor(20, 20, 20));
    }
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 110, 110));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(60, 60, 60));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(100, 100, 100));
    return pal;
}

struct Reading {
    double ratio = 1;
    QColor ink;
    QColor ground;
};

QString Describe(const Reading& r)
{
    return QStringLiteral("%1 on %2: %3:1").arg(r.ink.name(), r.ground.name()).arg(r.ratio, 0, 'f', 2);
}

// The contrast the letters reach: of the pixels where ink differs from the ground beneath it,
// the fourth best, so that the cores of the letters count and a stray dot does not.
Reading InkContrast(const QImage& inked, const QImage& bare)
{
    std::vector<Reading> pixels;
    for (int y = 0; y < std::min(inked.height(), bare.height()); ++y)
        for (int x = 0; x < std::min(inked.width(), bare.width()); ++x) {
            const QColor ink = inked.pixelColor(x, y);
            const QColor ground = bare.pixelColor(x, y);
            if (ink != ground)
                pixels.push_back({ContrastRatio(ink, ground), ink, ground});
        }
    if (pixels.empty())
        return {};
    std::sort(pixels.begin(), pixels.end(), [](const Reading& a, const Reading& b) { return a.ratio > b.ratio; });
    return pixels[std::min<std::size_t>(3, pixels.size() - 1)];
}

// A control's own text, told apart from its frame and face: the control is grabbed with its text
// and again without it. Nothing for a control that shows no text.
std::optional<Reading> TextContrast(QWidget* pWidget)
{
    std::function<void(const QString&)> set;
    QString strText;
    if (auto* pLabel = qobject_cast<QLabel*>(pWidget)) {
        strText = pLabel->text();
        set = [pLabel](const QString& s) { pLabel->setText(s); };
    } else if (auto* pTool = qobject_cast<QToolButton*>(pWidget);
               pTool && pTool->toolButtonStyle() == Qt::ToolButtonIconOnly && !pTool->icon().isNull()) {
        return {};  // its text is its tooltip
    } else if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) {
        strText = pButton->text();
        set = [pButton](const QString& s) { pButton->setText(s); };
    } else if (auto* pBox = qobject_cast<QGroupBox*>(pWidget)) {
        strText = pBox->title();
        set = [pBox](const QString& s) { pBox->setTitle(s); };
    } else if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget)) {
        if (!pEdit->placeholderText().isEmpty())
            return {};
        strText = pEdit->text();
        set = [pEdit](const QString& s) { pEdit->setText(s); };
    }
    if (strText.trimmed().isEmpty())
        return {};
    const QImage inked = pWidget->grab().toImage();
    set(QString());
    const QImage bare = pWidget->grab().toImage();
    set(strText);
    return InkContrast(inked, bare);
}

// For what paints its own texts: the ground is the commonest colour of the area, the ink the
// colour of highest contrast to it that covers at least a few pixels.
Reading PaintedContrast(const QImage& image, const QRect& area)
{
    const InkReading m = MeasureInk(image, area);
    Reading r;
    if (m.ratio > r.ratio) {
        r.ratio = m.ratio;
        r.ink = m.ink;
    }
    r.ground = m.ground;
    return r;
}

void Keep(QWidget* pWindow, const QString& strName)
{
    const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        pWindow->grab().save(QDir(dir).filePath(strName + QStringLiteral(".png")));
}

QString Where(QWidget* pWindow, QWidget* pWidget)
{
    return QStringLiteral("%1 / %2 \"%3\"")
        .arg(pWindow->windowTitle(), QString::fromLatin1(pWidget->metaObject()->className()),
             pWidget->accessibleName().isEmpty() ? pWidget->objectName() : pWidget->accessibleName());
}

// Every text of a window: the controls' texts by grabbing them with and without, the boxes that
// paint their own texts (the picker's preview, the Time Difference labels and strip) by the
// colours they draw, and the lists' and drop-down lists' texts by the palette they draw with.
// Returns the failures, one line each.
QStringList CheckWindow(QWidget* pWindow)
{
    QStringList failures;
    auto check = [&](QWidget* pWidget, const Reading& r, double dNeeded) {
        if (r.ratio < dNeeded)
            failures << QStringLiteral("%1: %2, needs %3:1").arg(Where(pWindow, pWidget), Describe(r)).arg(dNeeded);
    };
    for (QWidget* pWidget : pWindow->findChildren<QWidget*>()) {
        if (!pWidget->isVisibleTo(pWindow) || pWidget->width() < 4 || pWidget->height() < 4)
            continue;
        const double dNeeded = pWidget->isEnabled() ? kReadableContrast : kDisabledContrast;
        if (const std::optional<Reading> r = TextContrast(pWidget)) {
            check(pWidget, *r, dNeeded);
        } else if (pWidget->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                   QLatin1String(pWidget->metaObject()->className()) == QLatin1String("QWidget")) {
            const QImage image = pWidget->grab().toImage();
            if (PaintedContrast(image, image.rect()).ratio == 1)
                continue;  // nothing shown yet
            if (pWidget->width() >= 400 && pWidget->height() >= 50) {
                // The strip's two rows, each its own ground.
                check(pWidget, PaintedContrast(image, QRect(QPoint(2, 8), QPoint(404, 27))), dNeeded);
                check(pWidget, PaintedContrast(image, QRect(QPoint(2, 31), QPoint(404, 49))), dNeeded);
            } else {
                check(pWidget, PaintedContrast(image, image.rect()), dNeeded);
            }
        } else if (qobject_cast<QAbstractItemView*>(pWidget) || qobject_cast<QComboBox*>(pWidget)) {
            const QPalette& pal = pWidget->palette();
            const auto group = pWidget->isEnabled() ? QPalette::Active : QPalette::Disabled;
            for (const auto& [text, ground] :
                 {std::pair{QPalette::Text, QPalette::Base}, std::pair{QPalette::ButtonText, QPalette::Button},
                  std::pair{QPalette::HighlightedText, QPalette::Highlight}}) {
                const QColor ink = pal.color(group, text);
                const QColor back = pal.color(group, ground);
                check(pWidget, {ContrastRatio(ink, back), ink, back}, dNeeded);
            }
        }
    }
    return failures;
}

std::vector<RuleChange> OneRuleChange()
{
    RuleChange change;
    change.oldRecord = City("Paris", "France", 1, 0, true);
    change.newRecord = WithSummerTime(change.oldRecord);
    change.strZone = "Europe/Paris";
    return {change};
}

}  // namespace

class TestContrast : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }
    void init() { fixture::SetService(&CServices::messageBox, {}); }

    void palettes_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<bool>("bDark");
        QTest::newRow("dark") << DarkPalette() << true;
        QTest::newRow("light") << QApplication::style()->standardPalette() << false;
    }

    // The palette the application runs with keeps every text readable on its own ground, and
    // comes back readable when the desktop's theme hands it a new one.
    void thePaletteIsReadable_data() { palettes_data(); }
    void thePaletteIsReadable()
    {
        QFETCH(QPalette, palette);
        QApplication::setPalette(palette);
        const QPalette pal = QApplication::palette();
        for (const auto group : {QPalette::Active, QPalette::Disabled})
            for (const auto& [text, ground] :
                 {std::pair{QPalette::WindowText, QPalette::Window}, std::pair{QPalette::ButtonText, QPalette::Button},
                  std::pair{QPalette::Text, QPalette::Base}})
                QVERIFY2(ContrastRatio(pal.color(group, text), pal.color(group, ground)) >=
                             (group == QPalette::Disabled ? kDisabledContrast : kReadableContrast),
                         qPrintable(pal.color(group, text).name() + QStringLiteral(" on ") +
                                    pal.color(group, ground).name()));
        // The grounds stay the theme's.
        QCOMPARE(pal.color(QPalette::Window), palette.color(QPalette::Window));
        QCOMPARE(pal.color(QPalette::Base), palette.color(QPalette::Base));
    }

    void theMainWindowIsReadable_data() { palettes_data(); }
    void theMainWindowIsReadable()
    {
        QFETCH(QPalette, palette);
        QFETCH(bool, bDark);
        QApplication::setPalette(palette);
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(), {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan")});
        SetNow(1995, 7, 14, 10, 0, 30);
        QVERIFY(app.Start());
        QVERIFY(QTest::qWaitForWindowExposed(app.Frame()));
        app.Frame()->NoticeBar()->SetNotice(QStringLiteral("test"), QStringLiteral("The city rules were updated"),
                                            QStringLiteral("Details"), [] {});
        QTest::qWait(0);
        Keep(app.Frame(), QStringLiteral("%1-main-window").arg(QTest::currentDataTag()));
        // The key panes are dimmed while their keys are off.
        QVERIFY(!KeyPane(app.Frame(), 0)->isEnabled());
        QStringList failures = CheckWindow(app.Frame());
        for (CClockFrame* pFrame : app.Frame()->ClockFrames()) {
            const QImage image = pFrame->View()->grab().toImage();
            const Reading r = PaintedContrast(image, image.rect());
            if (r.ratio < kReadableContrast)
                failures << pFrame->windowTitle() + QStringLiteral(": ") + Describe(r);
        }
        const QImage menus = app.Frame()->menuBar()->grab().toImage();
        const Reading r = PaintedContrast(menus, menus.rect());
        if (r.ratio < kReadableContrast)
            failures << QStringLiteral("menu bar: ") + Describe(r);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        // The notice bar follows the palette: pale under a light one, dark under a dark one.
        const QColor notice = app.Frame()->NoticeBar()->palette().color(QPalette::Window);
        QCOMPARE(notice.lightnessF() < 0.5, bDark);
    }

    void theDialogsAreReadable_data() { palettes_data(); }
    void theDialogsAreReadable()
    {
        QFETCH(QPalette, palette);
        QFETCH(bool, bDark);
        QApplication::setPalette(palette);
        WorkDir dir;
        BoxRecorder boxes;
        QFile::copy(QStringLiteral(QV_DATA "/measures.dat"), QString::fromStdString(dir.Folder().MeasuresFile()));
        SetNow(1995, 3, 14, 10, 15, 30);
        WriteCities({WithSummerTime(City("Paris", "France", 1, 0, true)), City("Tokyo", "Japan", 9, 0, true)},
                    dir.Folder().CityFile());
        ClockList clocks;
        AddTestClock(clocks, "Paris", "France", -1, 0, true);
        AddTestClock(clocks, "Tokyo", "Japan", -9, 0, false);
        std::vector<std::unique_ptr<QDialog>> dialogs;
        dialogs.emplace_back(new CSelectCityDlg(clocks, dir.Folder(), nullptr));
        dialogs.emplace_back(new CTimeDiffDlg(clocks, dir.Folder(), nullptr));
        dialogs.emplace_back(new CCityListDlg(clocks, dir.Folder(), nullptr));
        SettingsStore settings(dir.Folder().SettingsFile());
        dialogs.emplace_back(new CAlarmsDlg(clocks, dir.Folder(), settings, nullptr));
        dialogs.emplace_back(new CConversionsDlg(dir.Folder(), nullptr));
        dialogs.emplace_back(new CRenameClockDlg(nullptr));
        dialogs.emplace_back(new CChooseClocksDlg(clocks, nullptr));
        dialogs.emplace_back(new CAboutDlg(nullptr));
        dialogs.emplace_back(new CFontColorDialog(FontColorDialogTexts(), nullptr));
        dialogs.emplace_back(
            new CUpdateRulesDlg(OneRuleChange(), CLocalTime::FromFields(1995, 3, 14, 0, 0, 0), nullptr));
        QStringList failures;
        int nDisabled = 0;
        for (const auto& pDialog : dialogs) {
            pDialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(pDialog.get()));
            Keep(pDialog.get(),
                 QStringLiteral("%1-%2").arg(QTest::currentDataTag(),
                                             QString::fromLatin1(pDialog->metaObject()->className())));
            failures << CheckWindow(pDialog.get());
            for (QPushButton* pButton : pDialog->findChildren<QPushButton*>())
                nDisabled += pButton->isVisible() && !pButton->isEnabled() ? 1 : 0;
            pDialog->hide();
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        // Disabled buttons were among what was measured (City List's Modify and Add).
        QVERIFY(nDisabled >= 2);
        // The program's own grey stays the light look; a dark palette's window is kept.
        QCOMPARE(dialogs.front()->palette().color(QPalette::Window),
                 bDark ? palette.color(QPalette::Window) : kDialogGrey);
    }
};

QTEST_MAIN(TestContrast)
#include "test_contrast.moc"

/*
 * Supplies the main window's static data and pictures: menu, prompts, toolbar slots, icons and two
 * dialog templates. The tables and templates are function-local statics, built on the first call
 * and handed out by const reference, and commands are tied together across them by the ids in
 * QvCmd. Toolbar and program icons go through one icon engine, which looks for stored pixels of
 * the exact size and otherwise renders an SVG; the base clock's icon is composed from two such
 * icons. The image resources must be registered through InitQvResources before an icon is first
 * asked for, because two of the icons are kept once built.
 */
#include "resources/appresources.h"

#include <algorithm>

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace {

// A picture drawn twice: as pixels at the sizes it was drawn for, shown exactly as they are, and
// as an SVG drawing, rendered at every other size (a screen of 1.5 or 2 device pixels to a
// pixel), so that it stays sharp instead of growing into blocks.
class CDrawnIconEngine : public QIconEngine {
public:
    // shape matters only for its proportions, and listed is only what availableSizes reports:
    // neither limits the sizes that can be drawn.
    CDrawnIconEngine(QString strDrawing, QSize shape, QList<QSize> listed)
        : m_strDrawing(std::move(strDrawing)), m_shape(shape), m_listed(std::move(listed))
    {
    }

    void AddPixels(const QString& strFile)
    {
        // A file that can't be loaded gives a null pixmap and is skipped, so its size falls
        // through to the SVG. The key comes from the loaded picture's real size, not from its file
        // name.
        const QPixmap pixels(strFile);
        if (!pixels.isNull())
            m_pixels.insert(SizeKey(pixels.size()), pixels);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Fits the shape into the asked size without distortion. A shape of 16 x 15 asked for at
        // 16 x 16 gives 16 x 15, which finds the stored pixels; at 32 x 32 it gives 32 x 30.
        return m_shape.scaled(size, Qt::KeepAspectRatio);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return m_listed; }

    // Lookup goes by the fitted size, so callers may ask for a square and still get the hand-drawn
    // pixels. The result can be smaller than asked, and is null when there is neither drawing nor
    // pixels.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize fitted = actualSize(size, mode, state);
        if (fitted.isEmpty())
            return {};
        // A missing key yields a null pixmap, which is the sign to render.
        QPixmap picture = m_pixels.value(SizeKey(fitted));
        if (picture.isNull())
            picture = Rendered(fitted);
        // Selected takes the style's path below as well as Disabled. A null picture leaves here,
        // before the style gets it.
        if (mode == QIcon::Normal || mode == QIcon::Active || picture.isNull())
            return picture;
        // Greyed for a disabled button, as the style greys any picture.
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, picture, &option);
    }

    // The size is in device pixels already.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal dScale) override
    {
        QPixmap picture = pixmap(size, mode, state);
        // Only tags the picture with its scale; the pixels stay as they are. The pixmap is a copy
        // that detaches when changed, so the one in m_pixels keeps its own ratio.
        picture.setDevicePixelRatio(dScale);
        return picture;
    }

    void paint(QPainter* pPainter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dScale = pPainter->device() ? pPainter->device()->devicePixelRatioF() : 1.0;
        // Asks in device pixels: a 16 x 16 rectangle on a screen of scale 2 asks for 32 x 32 and
        // gets 32 x 30.
        const QPixmap picture = scaledPixmap(rect.size() * dScale, mode, state, dScale);
        // Back to the painter's logical units, in which the centring below is reckoned: 32 x 30 at
        // scale 2 is shown as 16 x 15. At scale 1 a 24 x 24 rectangle gets a 24 x 22 picture,
        // drawn one pixel down.
        const QSize shown = (QSizeF(picture.size()) / dScale).toSize();
        pPainter->drawPixmap(
            QRect(rect.topLeft() + QPoint((rect.width() - shown.width()) / 2, (rect.height() - shown.height()) / 2),
                  shown),
            picture);
    }

    // The caller owns the copy. The pixmaps in it are implicitly shared, so cloning doesn't decode
    // them again.
    QIconEngine* clone() const override { return new CDrawnIconEngine(*this); }
    QString key() const override { return QStringLiteral("CDrawnIconEngine"); }

private:
    static quint64 SizeKey(QSize size)
    {
        // Width in the upper 32 bits, height in the lower. The step through quint32 keeps a
        // negative height from spreading its sign bits over the width.
        return (static_cast<quint64>(static_cast<quint32>(size.width())) << 32) | static_cast<quint32>(size.height());
    }

    // Expects a size already fitted to the shape. The result isn't added to m_pixels, so a later
    // request for the same size renders again.
    QPixmap Rendered(QSize size) const
    {
        QSvgRenderer renderer(m_strDrawing);
        if (!renderer.isValid()) {
            // No drawing: the nearest pixels, scaled.
            QPixmap largest;
            // Picks the widest stored picture, whatever size is asked for; with no pixels stored,
            // largest stays null and is returned so.
            for (const QPixmap& pixels : m_pixels)
                if (pixels.width() > largest.width())
                    largest = pixels;
            return largest.isNull() ? largest : largest.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        QPixmap picture(size);
        // A new pixmap's contents are undefined, so it must be cleared before the drawing is laid
        // over it.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // The drawing is stretched over the whole pixmap; its proportions hold because the size
        // was fitted to m_shape, provided the SVG has that shape too.
        renderer.render(&painter);
        return picture;
    }

    QString m_strDrawing;
    QSize m_shape;
    QList<QSize> m_listed;
    // Stored pixels by SizeKey of their size; filled by AddPixels alone.
    QHash<quint64, QPixmap> m_pixels;
};

// Commands reached only by key, such as NextClockWindow, have no entry here, and CommandPrompt
// answers them with an empty string.
const QHash<int, const char*>& PromptTable()
{
    static const QHash<int, const char*> table{
        {QvCmd::SelectCity, "See time or facts for a city, or open a clock for it"},
        {QvCmd::TimeDifference, "See the time difference between two cities"},
        {QvCmd::CityListMaintenance, "Browse or modify city information"},
        {QvCmd::MeetingPlanner, "Plan a meeting: the hours of the open clocks' cities side by side"},
        {QvCmd::UpdateDstRules, "Bring the cities' daylight-saving rules up to date from this computer's zone data"},
        {QvCmd::ChooseBaseClock, "Choose the clock in the active window as the new base clock"},
        {QvCmd::Conversions, "Conversions between the English and Metric systems"},
        {QvCmd::Alarms, "Browse or modify the alarm list"},
        {QvCmd::ClockFont, "Change the font style and color of the clock in the active window"},
        {QvCmd::ClockColor, "Change the background color of the clock in the active window"},
        {QvCmd::CityFacts, "See facts for the city whose clock is in the active window"},
        {QvCmd::CloseClock, "Close the clock in the active window"},
        {QvCmd::RenameClock, "Give the clock in the active window an alternative name"},
        {QvCmd::SmallDisplay, "Change to the small clock display"},
        {QvCmd::RegularDisplay, "Change to the regular clock display"},
        {QvCmd::ChooseClocks, "Choose the clocks to be displayed in the small clock display"},
        {QvCmd::AlwaysOnTop, "when being in small clock display mode, always put them on top"},
        {QvCmd::WorkingHours, "Set the working hours that each clock's mark of day and night follows"},
        {QvCmd::TwentyFourHourClock, "Show every time on the 24-hour clock, or in hours with AM and PM"},
        {QvCmd::ShowInPanel, "Show Quorvel's icon in the panel, with the clocks in its tooltip and menu"},
        {QvCmd::CloseToPanel, "Closing the window hides it to the panel; Exit ends the program"},
        {QvCmd::ArrangeIcons, "Arrange icons at the bottom of the window"},
        {QvCmd::Cascade, "Arrange windows so they overlap"},
        {QvCmd::Tile, "Arrange windows as non-overlapping tiles"},
        {QvCmd::About, "Display program information and version number"},
        {QvCmd::Exit, "Quit the application; prompts to save documents"},
        {QvCmd::HelpIndex, "List Help topics"},
        {QvCmd::HelpUsing, "Display instructions about how to use help"},
        {QvCmd::Toolbar, "Show or hide the toolbar"},
        {QvCmd::StatusBar, "Show or hide the status bar"},
    };
    return table;
}

}  // namespace

void InitQvResources()
{
    // The macro declares a function of its own, so it has to be used outside any namespace.
    Q_INIT_RESOURCE(quorvel);
}

const std::vector<MenuBarItemTemplate>& MainMenuTemplate()
{
    // An entry with an empty item list is a command on the bar itself; one with items has id 0.
    // Empty braces inside a popup are separators, and a trailing true starts the item greyed.
    static const std::vector<MenuBarItemTemplate> menu{
        {QvCmd::Exit, "&Exit!", {}},
        {0,
         "&Cities",
         {{QvCmd::SelectCity, "&Select a City"},
          {QvCmd::TimeDifference, "&Time Difference"},
          {QvCmd::MeetingPlanner, "&Meeting Planner"},
          {QvCmd::CityFacts, "&Facts about a City"},
          {},
          {QvCmd::CityListMaintenance, "&City List  Maintenance"},
          {QvCmd::UpdateDstRules, "&Update Daylight Saving Rules"}}},
        {0,
         "Cl&ocks",
         {{QvCmd::ChooseBaseClock, "&Choose as Base Clock"},
          {},
          {QvCmd::RenameClock, "&Rename Clock"},
          {QvCmd::ClockColor, "C&olor"},
          {QvCmd::ClockFont, "&Font"},
          {QvCmd::WorkingHours, "&Working Hours..."},
          {},
          {QvCmd::CloseClock, "Clo&se"}}},
        {QvCmd::Alarms, "&Alarms!", {}},
        {QvCmd::Conversions, "Conver&sions!", {}},
        {0,
         "&Window",
         {{QvCmd::RegularDisplay, "&Regular Display"},
          {QvCmd::SmallDisplay, "S&mall Clock Display", true},
          {QvCmd::ChooseClocks, "Ch&oose Clocks"},
          {QvCmd::AlwaysOnTop, "Al&ways on Top"},
          {},
          {QvCmd::ShowInPanel, "Show in &Panel"},
          {QvCmd::CloseToPanel, "Close to Pa&nel"},
          {},
          {QvCmd::Tile, "Til&e"},
          {QvCmd::Cascade, "&Cascade"},
          {QvCmd::ArrangeIcons, "&Arrange Icons"},
          {},
          {QvCmd::Toolbar, "&Toolbar", true},
          {QvCmd::StatusBar, "&Status Bar", true},
          {},
          {QvCmd::TwentyFourHourClock, "24-&Hour Clock"}}},
        {0,
         "&Help",
         {{QvCmd::HelpIndex, "&Index"}, {QvCmd::HelpUsing, "&Using Help"}, {}, {QvCmd::About, "&About Quorvel ..."}}},
    };
    return menu;
}

QString CommandPrompt(int nId)
{
    const auto& table = PromptTable();
    const auto it = table.find(nId);
    return it == table.end() ? QString() : QString::fromUtf8(it.value());
}

const std::vector<ToolbarSlot>& ToolbarSlots()
{
    // Positions count here: kSecondsIndicatorSlot is 14, the last of these 15 entries, so adding
    // or removing a slot means changing that constant too.
    static const std::vector<ToolbarSlot> toolbarSlots{
        {QvCmd::SelectCity, "select"},
        {QvCmd::TimeDifference, "timediff"},
        {QvCmd::CityFacts, "facts"},
        {QvCmd::CityListMaintenance, "citylist"},
        {},
        {},
        {QvCmd::ChooseBaseClock, "baseclock"},
        {QvCmd::ClockColor, "color"},
        {QvCmd::ClockFont, "font"},
        {QvCmd::CloseClock, "closeclock"},
        {},
        {},
        {QvCmd::Tile, "tile"},
        {},
        {},
    };
    return toolbarSlots;
}

QIcon ToolbarPicture(const char* pName)
{
    const QString name = QString::fromUtf8(pName);
    const QSize shape(kToolbarPictureWidth, kToolbarPictureHeight);
    // The QIcon made below takes ownership of the engine. An unknown name isn't reported: the icon
    // simply has nothing to draw.
    auto* pEngine =
        new CDrawnIconEngine(QStringLiteral(":/quorvel/images/%1.svg").arg(name), shape, {shape, shape * 2});
    pEngine->AddPixels(QStringLiteral(":/quorvel/images/%1.png").arg(name));
    return QIcon(pEngine);
}

QIcon ProgramIcon()
{
    // Read once: every clock window carries the icon, and its pictures are decoded when added.
    static const QIcon* pIcon = [] {
        QList<QSize> listed;
        for (int n : {16, 24, 32, 48, 64, 128, 256})
            listed << QSize(n, n);
        auto* pEngine = new CDrawnIconEngine(QStringLiteral(":/quorvel/images/quorvel.svg"), QSize(32, 32), listed);
        // Its own pixels at 32 and at 16; larger ones would be blocks.
        pEngine->AddPixels(QStringLiteral(":/quorvel/images/quorvel.png"));
        pEngine->AddPixels(QStringLiteral(":/quorvel/images/quorvel-16.png"));
        // Kept on the heap and not deleted, so its pixmaps aren't destroyed after the application
        // object at program end.
        return new QIcon(pEngine);
    }();
    return *pIcon;
}

QIcon PanelIcon()
{
    // A plain QIcon without the SVG engine, built anew at each call: sizes other than those added
    // here come from Qt's scaling of these files.
    QIcon icon;
    for (int n : {16, 22, 24})
        icon.addFile(QStringLiteral(":/quorvel/images/quorvel-%1.png").arg(n), QSize(n, n));
    icon.addFile(QStringLiteral(":/quorvel/images/quorvel.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/quorvel/images/quorvel-64.png"), QSize(64, 64));
    return icon;
}

QIcon ClockDocumentIcon()
{
    return ProgramIcon();
}

QIcon BaseClockIcon()
{
    static const QIcon* pIcon = [] {
        auto* p = new QIcon;
        const QIcon badge = ToolbarPicture("baseclock");
        for (int n : {16, 32, 64, 128}) {
            QPixmap pixmap = ProgramIcon().pixmap(n, n);
            // Paints on this function's own copy; the pixels held by the program's icon stay
            // unmarked.
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            // The plate runs from 42% of the side to the far edge: for n = 32, from 13.44 to 32, a
            // side of 18.56.
            const QRectF plate(n * 0.42, n * 0.42, n * 0.58, n * 0.58);
            painter.setPen(QPen(QColor(0, 0, 0), std::max(1.0, n / 32.0)));
            painter.setBrush(QColor(255, 255, 255));
            // The half-pixel inset keeps the 1-pixel outline of the 16 and 32 sizes inside the
            // pixmap.
            painter.drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), n / 10.0, n / 10.0);
            // The badge takes four fifths of the plate, cut to whole pixels: for n = 32, 14
            // pixels, placed at 15, 15 around the plate's centre of 22.72.
            const int nInner = static_cast<int>(plate.width() * 0.8);
            const QPoint at(static_cast<int>(plate.center().x()) - nInner / 2,
                            static_cast<int>(plate.center().y()) - nInner / 2);
            painter.drawPixmap(at, badge.pixmap(nInner, nInner));
            // The painter must let go of the pixmap before the icon takes it.
            painter.end();
            p->addPixmap(pixmap);
        }
        return p;
    }();
    return *pIcon;
}

QString ClockDocTypeName()
{
    // "\nQv\nQV Document": window title, document name, new-file name.
    const QStringList parts = QString::fromUtf8(kClockDocTypeString).split(u'\n');
    // The leading line break makes parts[0] empty, so the name "Qv" is parts[1].
    return parts.size() > 1 ? parts[1] : QString();
}

const DialogTemplate& AboutDialogTemplate()
{
    using namespace CtlStyle;
    static const DialogTemplate tmpl{
        QvRes::AboutDialog,
        "About Quorvel",
        247,
        145,
        {
            {-1, CtlKind::Icon, "", 14, 14, 21, 20, None},
            {QvCtl::AboutVersion, CtlKind::Static, "Quorvel Version", 48, 20, 180, 10, NoPrefix},
            {QvCtl::AboutCredits, CtlKind::Static, "", 48, 36, 190, 76, NoPrefix},
            {CtlId::Ok, CtlKind::DefButton, "&Close", 98, 118, 50, 14, Group | TabStop},
        }};
    return tmpl;
}

const DialogTemplate& ChooseClocksDialogTemplate()
{
    using namespace CtlStyle;
    // Both labels have the id -1, so that id can't single one out. The limit of six stands here as
    // text only; the template doesn't enforce it.
    static const DialogTemplate tmpl{
        QvRes::ChooseClocksDialog,
        "Choose Clocks to be Displayed",
        161,
        114,
        {
            {-1, CtlKind::Static, "Active Clocks:", 8, 6, 50, 7, None},
            {QvCtl::ChooseClocksList, CtlKind::ListBox, "", 6, 16, 68, 92, Border | VScroll | Sort | TabStop},
            {-1, CtlKind::Static,
             "In the small clock display mode, no more than six clocks can be displayed on the "
             "desktop. Choose up to six clocks to be displayed.",
             85, 11, 68, 74, None},
            {CtlId::Ok, CtlKind::DefButton, "&OK", 84, 92, 32, 14, Group | TabStop},
            {CtlId::Cancel, CtlKind::DefButton, "&Cancel", 119, 92, 32, 14, TabStop},
        }};
    return tmpl;
}

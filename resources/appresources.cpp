#include "resources/appresources.h"

#include <algorithm>

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

namespace {

const QHash<int, const char*>& PromptTable()
{
    static const QHash<int, const char*> table{
        {QvCmd::SelectCity, "See time or facts for a city, or open a clock for it"},
        {QvCmd::TimeDifference, "See the time difference between two cities"},
        {QvCmd::CityListMaintenance, "Browse or modify city information"},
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
    Q_INIT_RESOURCE(quorvel);
}

const std::vector<MenuBarItemTemplate>& MainMenuTemplate()
{
    static const std::vector<MenuBarItemTemplate> menu{
        {QvCmd::Exit, "&Exit!", {}},
        {0,
         "&Cities",
         {{QvCmd::SelectCity, "&Select a City"},
          {QvCmd::TimeDifference, "&Time Difference"},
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
          {QvCmd::StatusBar, "&Status Bar", true}}},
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
    // The doubled copy serves screens of twice the density, whatever the first screen is.
    const QString name = QString::fromUtf8(pName);
    QIcon icon;
    icon.addFile(QStringLiteral(":/quorvel/images/%1.png").arg(name), QSize(16, 15));
    icon.addFile(QStringLiteral(":/quorvel/images/%1@2x.png").arg(name), QSize(32, 30));
    return icon;
}

QIcon ProgramIcon()
{
    // Read once: every clock window carries the icon, and its pictures are decoded when added.
    static const QIcon* pIcon = [] {
        auto* p = new QIcon;
        p->addFile(QStringLiteral(":/quorvel/images/quorvel.png"), QSize(32, 32));
        for (int n : {64, 128, 256})
            p->addFile(QStringLiteral(":/quorvel/images/quorvel-%1.png").arg(n), QSize(n, n));
        return p;
    }();
    return *pIcon;
}

QIcon PanelIcon()
{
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
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF plate(n * 0.42, n * 0.42, n * 0.58, n * 0.58);
            painter.setPen(QPen(QColor(0, 0, 0), std::max(1.0, n / 32.0)));
            painter.setBrush(QColor(255, 255, 255));
            painter.drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), n / 10.0, n / 10.0);
            const int nInner = static_cast<int>(plate.width() * 0.8);
            const QPoint at(static_cast<int>(plate.center().x()) - nInner / 2,
                            static_cast<int>(plate.center().y()) - nInner / 2);
            painter.drawPixmap(at, badge.pixmap(nInner, nInner));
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

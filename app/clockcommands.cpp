/*
 * Carries out the user's commands on clocks, mostly by running a dialog and writing the outcome to
 * the ClockList. The commands don't update clock windows themselves, because the list's listeners
 * follow its changes; IClockWindows supplies the data folder and the parent for the dialogs. A
 * cancelled dialog leaves the list as it was. nClock is an index into the list and has to be
 * valid, since it goes to At() unchecked.
 */
#include "app/clockcommands.h"

#include <cstring>
#include <string>

#include <QDialog>
#include <QFont>

#include "app/clockwindows.h"
#include "app/renameclockdlg.h"
#include "citydialogs/cityfacts.h"
#include "citydialogs/selectcitydlg.h"
#include "citydialogs/timediffdlg.h"
#include "moment/offsetchange.h"
#include "platform/fontcolordlg.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "platform/recordtext.h"
#include "resources/messages.h"
#include "resources/platformtexts.h"
#include "timemodel/clocklist.h"

void CmdSelectCity(ClockList& clocks, IClockWindows& windows)
{
    CSelectCityDlg dlg(clocks, windows.Folder(), windows.MainWindow());
    if (dlg.exec() != QDialog::Accepted || !dlg.m_bStartClock)
        return;
    const std::string city = dlg.m_strCityBytes;
    if (WarnIfClockOpen(clocks, city))
        return;

    WestOffset offset;
    // The low byte is read as a signed number, so 251 (0xFB) gives -5, just as -5 itself does.
    offset.nHours = static_cast<std::int8_t>(dlg.m_nHours & 0xFF);
    offset.nMinutes = static_cast<std::int8_t>(dlg.m_nMinutes & 0xFF);
    clocks.Append(MakeNewClock(city, dlg.m_strCountryBytes, offset));
}

bool WarnIfClockOpen(const ClockList& clocks, std::string_view city)
{
    const int nOpen = clocks.FindOpenClock(city);
    if (nOpen < 0)
        return false;
    // The message names the open clock's own country, which the caller didn't pass.
    const CClock& clock = clocks.At(nOpen);
    ShowMessageBox(nullptr,
                   QString::fromUtf8(kClockAlreadyOpen)
                       .arg(QString::fromStdString(clock.strCity), QString::fromStdString(clock.strCountry)),
                   kCaptionWarning, MsgIcon::Warning, MsgButtons::Ok);
    return true;
}

int ChangeBaseClock(ClockList& clocks, int nClock)
{
    const int nOld = clocks.FindBaseClock();
    // Comes before the question, so a base clock is never asked to replace itself. Without a base
    // clock nOld is negative, which picks the other opening of the question below.
    if (nClock == nOld) {
        ShowMessageBox(nullptr, QString::fromUtf8(kAlreadyBaseClock), kCaptionReminder, MsgIcon::Warning,
                       MsgButtons::Ok);
        return 0;
    }
    const QString newCity = QString::fromStdString(clocks.At(nClock).strCity);
    const QString question =
        (nOld >= 0 ? QString::fromUtf8(kOldBaseClockOn).arg(QString::fromStdString(clocks.At(nOld).strCity))
                   : QString::fromUtf8(kNoBaseClockYet)) +
        QString::fromUtf8(kNewBaseClockQuestion).arg(newCity);
    if (ShowMessageBox(nullptr, question, kCaptionConfirmation, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return 0;

    // The clock windows repaint because the list tells them.
    clocks.SetBaseClock(nClock);

    ShowMessageBox(nullptr, QString::fromUtf8(kBaseClockChanged), kCaptionReminder, MsgIcon::Information,
                   MsgButtons::Ok);
    return 1;
}

void CmdClockFont(ClockList& clocks, int nClock, IClockWindows& windows)
{
    const ClockLook& look = clocks.At(nClock).look;
    // The dialog opens on the clock's own face and style; only the colour is its real preset.
    QFont current(QString::fromStdString(look.strFontFace));
    // Only two weights are stored, kBoldWeight and 0, so the way back below rounds: QFont::Black
    // is kept as bold, QFont::DemiBold as normal.
    current.setWeight(look.nFontWeight == kBoldWeight ? QFont::Bold : QFont::Normal);
    current.setItalic(look.bItalic);
    const std::optional<FontColorChoice> choice =
        ChooseFontWithColor(windows.MainWindow(), current, ColorFromRef(look.crText), FontColorDialogTexts());
    if (!choice)
        return;
    // Size, underline and strike-out are not kept: the text follows the window's size.
    ClockLook chosen = look;
    // The copy of the old look keeps what the dialog doesn't offer, such as the background colour,
    // because SetLook takes a whole look.
    chosen.strFontFace = ToBytes(choice->font.family());
    chosen.nFontWeight = choice->font.weight() >= QFont::Bold ? kBoldWeight : 0;
    chosen.bItalic = choice->font.italic();
    chosen.crText = ColorToRef(choice->color);
    clocks.SetLook(nClock, chosen);
}

void CmdClockColor(ClockList& clocks, int nClock, IClockWindows& windows)
{
    const std::optional<QColor> color =
        ChooseColor(windows.MainWindow(), ColorFromRef(clocks.At(nClock).look.crBackground));
    if (!color)
        return;
    // Read again after the dialog, so that only the background differs from the look the clock has
    // by now.
    ClockLook chosen = clocks.At(nClock).look;
    chosen.crBackground = ColorToRef(*color);
    clocks.SetLook(nClock, chosen);
}

bool CmdCloseClock(ClockList& clocks, int nClock, QWidget* pClockWindow)
{
    // The base clock has to hand its role to another through ChangeBaseClock before it can be
    // closed.
    if (clocks.At(nClock).bBase) {
        ShowMessageBox(pClockWindow, QString::fromUtf8(kCantCloseBaseClock), kCaptionWarning, MsgIcon::Warning,
                       MsgButtons::Ok);
        return false;
    }
    clocks.CloseClock(nClock);
    return true;
}

// The result isn't needed here: ChangeBaseClock does the asking and the telling itself.
void CmdChooseBaseClock(ClockList& clocks, int nClock, IClockWindows&)
{
    ChangeBaseClock(clocks, nClock);
}

void CmdClockFacts(ClockList& clocks, int nClock, IClockWindows& windows)
{
    // A coming change of the clock's offset is told under the facts.
    ShowCityFacts(windows.Folder(), clocks.At(nClock).strCity, true, [&clocks, nClock](const CityRecord& rec) {
        // The computer's wall time is taken as the base clock's time, so the base offset turns it
        // into universal time. An empty string stands for no coming change.
        const std::optional<OffsetChange> change =
            NextOffsetChange(rec, UniversalOfWall(CLocalTime::Now(), clocks.BaseOffset()));
        return change ? OffsetChangeText(*change, clocks.At(nClock).strCity, clocks.Form()) : std::string();
    });
}

void CmdTimeDifference(ClockList& clocks, int nClock, IClockWindows& windows)
{
    const std::string own = clocks.At(nClock).strCity;
    const int nBase = clocks.FindBaseClock();
    CTimeDiffDlg dlg(clocks, windows.Folder(), windows.MainWindow());
    // Without a base clock the window's own city stands on both sides, until the user browses.
    dlg.SetCities(nBase >= 0 ? clocks.At(nBase).strCity : own, own);
    dlg.exec();
}

void CmdRenameClock(ClockList& clocks, int nClock, IClockWindows& windows)
{
    const CClock& clock = clocks.At(nClock);
    CRenameClockDlg dlg(windows.MainWindow());
    // The dialog's fields are filled before it runs and read back after OK. Choice 1 stands for
    // the alternative name, and any nonzero low byte counts the same.
    dlg.m_strAltName = QString::fromStdString(clock.strAltName);
    dlg.m_nNameChoice = clock.bUseAltName ? 1 : 0;
    // The alternative name is kept even when the titles go on using the city's name; the
    // caption, the main window's title and the small display follow through the list.
    if (dlg.exec() == QDialog::Accepted)
        clocks.RenameClock(nClock, ToBytes(dlg.m_strAltName), (dlg.m_nNameChoice & 0xFF) != 0);
}

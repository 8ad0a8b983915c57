#include "app/clockcommands.h"

#include <cstring>
#include <string>

#include <QDialog>
#include <QFont>

#include "timemodel/clockrecord.h"
#include "app/clockwindows.h"
#include "app/renameclockdlg.h"
#include "citydialogs/cityfacts.h"
#include "citydialogs/selectcitydlg.h"
#include "citydialogs/timediffdlg.h"
#include "platform/fontcolordlg.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "platform/recordtext.h"
#include "resources/messages.h"
#include "timemodel/fieldtext.h"
#include "resources/platformtexts.h"

void CmdSelectCity(ClockList& clocks, IClockWindows& windows)
{
    CSelectCityDlg dlg(clocks, windows.MainWindow());
    if (dlg.exec() != QDialog::Accepted || dlg.m_bStartClock != 1)
        return;
    const std::string city = dlg.m_strCityBytes;
    if (WarnIfClockOpen(clocks, city))
        return;

    CityRecord picked = MakeEmptyCityRecord();
    SetFieldText(picked.szCity, city);
    SetFieldText(picked.szCountry, dlg.m_strCountryBytes);
    ClockOffset offset;
    offset.nHours = static_cast<std::int8_t>(dlg.m_nHours & 0xFF);
    offset.nMinutes = static_cast<std::int8_t>(dlg.m_nMinutes & 0xFF);
    const ClockRecord clock = MakeNewClockRecord(picked, offset);

    windows.OpenClockWindow(clocks.Append(clock));
}

bool WarnIfClockOpen(const ClockList& clocks, std::string_view city)
{
    const int nOpen = clocks.FindOpenClock(city);
    if (nOpen < 0)
        return false;
    const ClockRecord& clock = clocks.At(nOpen);
    ShowMessageBox(
        nullptr,
        QString::fromUtf8(kClockAlreadyOpen)
            .arg(QString::fromStdString(FieldText(clock.szCity)), QString::fromStdString(FieldText(clock.szCountry))),
        kCaptionWarning, MsgIcon::Warning, MsgButtons::Ok);
    return true;
}

int ChangeBaseClock(ClockList& clocks, int nClock, IClockWindows& windows)
{
    const int nOld = clocks.FindBaseClock();
    if (nClock == nOld) {
        ShowMessageBox(nullptr, QString::fromUtf8(kAlreadyBaseClock), kCaptionReminder, MsgIcon::Warning,
                       MsgButtons::Ok);
        return 0;
    }
    ClockRecord& next = clocks.At(nClock);
    const QString newCity = QString::fromStdString(FieldText(next.szCity));
    const QString question =
        (nOld >= 0 ? QString::fromUtf8(kOldBaseClockOn).arg(QString::fromStdString(FieldText(clocks.At(nOld).szCity)))
                   : QString::fromUtf8(kNoBaseClockYet)) +
        QString::fromUtf8(kNewBaseClockQuestion).arg(newCity);
    if (ShowMessageBox(nullptr, question, kCaptionConfirmation, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return 0;

    clocks.SetBaseClock(nClock);
    windows.ClockOffsetsChanged();

    ShowMessageBox(nullptr, QString::fromUtf8(kBaseClockChanged), kCaptionReminder, MsgIcon::Information,
                   MsgButtons::Ok);
    return 1;
}

void CmdClockFont(ClockList& clocks, int nClock, IClockWindows& windows)
{
    ClockRecord& clock = clocks.At(nClock);
    // The dialog opens on the clock's own face and style; only the colour is its real preset.
    QFont current(QString::fromStdString(FieldText(clock.szFontFace)));
    current.setWeight(clock.nFontWeight == 700 ? QFont::Bold : QFont::Normal);
    current.setItalic(clock.bFontItalic != 0);
    const std::optional<FontColorChoice> choice =
        ChooseFontWithColor(windows.MainWindow(), current, ColorFromRef(clock.crText), FontColorDialogTexts());
    if (!choice)
        return;
    // Size, underline and strike-out are not kept: the text follows the window's size.
    SetFieldText(clock.szFontFace, ToBytes(choice->font.family()));
    clock.nFontWeight = choice->font.weight() >= QFont::Bold ? 700 : 0;
    clock.bFontItalic = choice->font.italic() ? 1 : 0;
    clock.crText = ColorToRef(choice->color);
    windows.ClockLookChanged(nClock);
}

void CmdClockColor(ClockList& clocks, int nClock, IClockWindows& windows)
{
    ClockRecord& clock = clocks.At(nClock);
    const std::optional<QColor> color = ChooseColor(windows.MainWindow(), ColorFromRef(clock.crBackground));
    if (!color)
        return;
    clock.crBackground = ColorToRef(*color);
    windows.ClockLookChanged(nClock);
}

void CmdCloseClock(ClockList& clocks, int nClock, IClockWindows& windows, QWidget* pClockWindow)
{
    ClockRecord& clock = clocks.At(nClock);
    if (clock.bBase == 1) {
        ShowMessageBox(pClockWindow, QString::fromUtf8(kCantCloseBaseClock), kCaptionWarning, MsgIcon::Warning,
                       MsgButtons::Ok);
        return;
    }
    clock.bOpen = 0;
    clock.bSmallShown = 0;
    windows.CloseClockWindow(nClock);
}

void CmdChooseBaseClock(ClockList& clocks, int nClock, IClockWindows& windows)
{
    ChangeBaseClock(clocks, nClock, windows);
}

void CmdClockFacts(ClockList& clocks, int nClock, IClockWindows&)
{
    ShowCityFacts(FieldText(clocks.At(nClock).szCity), true);
}

void CmdTimeDifference(ClockList& clocks, int nClock, IClockWindows& windows)
{
    const std::string own = FieldText(clocks.At(nClock).szCity);
    const int nBase = clocks.FindBaseClock();
    CTimeDiffDlg dlg(clocks, windows.MainWindow());
    // Without a base clock the window's own city stands on both sides, until the user browses.
    dlg.m_strCity1Bytes = nBase >= 0 ? FieldText(clocks.At(nBase).szCity) : own;
    dlg.m_strCity2Bytes = own;
    dlg.m_strCity1 = QString::fromStdString(dlg.m_strCity1Bytes);
    dlg.m_strCity2 = QString::fromStdString(own);
    dlg.exec();
}

void CmdRenameClock(ClockList& clocks, int nClock, IClockWindows& windows)
{
    ClockRecord& clock = clocks.At(nClock);
    CRenameClockDlg dlg(windows.MainWindow());
    dlg.m_strAltName = QString::fromStdString(FieldText(clock.szAltName));
    dlg.m_nNameChoice = static_cast<std::int8_t>(clock.bUseAltName);
    if (dlg.exec() == QDialog::Accepted) {
        // The alternative name is kept even when the titles go on using the city's name.
        SetFieldText(clock.szAltName, ToBytes(dlg.m_strAltName));
        clock.bUseAltName = static_cast<std::uint8_t>(dlg.m_nNameChoice & 0xFF);
    }
    // The caption and the main window's title follow the record; the small display repaints
    // whatever the answer was, as its first line shows the clock's name.
    windows.ClockLookChanged(nClock);
}

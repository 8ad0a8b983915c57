#include "app/startupnotices.h"

#include <QString>
#include <QStringList>

#include "platform/messagebox.h"
#include "resources/appresources.h"
#include "resources/messages.h"
#include "startup/workfolder.h"

namespace {

// Names beyond this many are counted, not listed, so the box stays on the screen.
constexpr int kMaxListedClocks = 20;

// Only the text for an unusable city file takes this note; it names the clock file that is kept.
QString KeptNote(const WorkFolder& folder)
{
    return QString::fromUtf8(kClocksKept).arg(QString::fromStdString(folder.Shown(folder.ClockFile())));
}

// "These saved clocks were not opened ...", and their titles one a line.
QString DroppedList(const QString& cityFile, const ClockList::LoadResult& loaded)
{
    QStringList names;
    const int nCount = static_cast<int>(loaded.droppedClocks.size());
    for (int i = 0; i < nCount && i < kMaxListedClocks; ++i)
        names << QString::fromStdString(loaded.droppedClocks[static_cast<std::size_t>(i)]);
    if (nCount > kMaxListedClocks)
        names << QString::fromUtf8(kMoreClocksDropped).arg(nCount - kMaxListedClocks);
    return QString::fromUtf8(nCount == 1 ? kOneClockDropped : kClocksDropped).arg(cityFile) + u'\n' + names.join(u'\n');
}

QString OpenedNote(int nOpened)
{
    if (nOpened == 0)
        return QString::fromUtf8(kNoClockOpened);
    if (nOpened == 1)
        return QString::fromUtf8(kOneClockReadOpened);
    return QString::fromUtf8(kClocksReadOpened).arg(nOpened);
}

}  // namespace

void ReportClockLoad(QWidget* pOwner, const WorkFolder& folder, const ClockList::LoadResult& loaded)
{
    const QString clockFile = QString::fromStdString(folder.Shown(folder.ClockFile()));
    const QString cityFile = QString::fromStdString(folder.Shown(folder.CityFile()));
    QString text;
    if (loaded.bClockFileFailed) {
        text = QString::fromUtf8(kClockFileUnreadable)
                   .arg(clockFile, QString::fromStdString(folder.Shown(loaded.clockFile).Message()));
    } else if (loaded.bCityFileFailed) {
        // Opened but not read whole, or not opened at all.
        const bool bCut = loaded.cityFile.Operation() == "read";
        text = QString::fromUtf8(bCut ? kCityFileCut : kCityFileUnreadable)
                   .arg(cityFile, QString::fromStdString(folder.Shown(loaded.cityFile).Message()), clockFile);
    } else if (loaded.bClockFileCut) {
        // The file is kept whole, so the clocks dropped here are not lost: they are only named.
        text = QString::fromUtf8(kClockFileCut)
                   .arg(clockFile, QString::fromStdString(folder.Shown(loaded.clockFile).Message()),
                        OpenedNote(loaded.nOpened));
        if (!loaded.droppedClocks.empty())
            text += QStringLiteral("\n\n") + DroppedList(cityFile, loaded);
    } else if (loaded.bCityFileUnusable) {
        text = QString::fromUtf8(kCityFileUnusable).arg(cityFile, KeptNote(folder));
    } else if (!loaded.droppedClocks.empty()) {
        text = DroppedList(cityFile, loaded) + u'\n' + u'\n' + QString::fromUtf8(kDroppedKept).arg(clockFile);
    }
    if (!text.isEmpty())
        ShowMessageBox(pOwner, text, kCaptionWarning, MsgIcon::Warning);
}

/*
 * Tells the user in at most one warning box what went wrong when the saved clocks were loaded. The
 * cases form a chain from the clock file over the city file to single dropped clocks, and the
 * first that applies supplies the whole text; an empty text means nothing is shown.
 */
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
        text = QString::fromUtf8(kCityFileUnreadable)
                   .arg(cityFile, QString::fromStdString(folder.Shown(loaded.cityFile).Message()), clockFile);
    } else if (loaded.bCityFileUnusable) {
        text = QString::fromUtf8(kCityFileUnusable).arg(cityFile, KeptNote(folder));
    } else if (!loaded.droppedClocks.empty()) {
        QStringList names;
        // With 23 dropped clocks the box lists 20 names and a last line that counts the other 3;
        // with exactly 20 there is no such line.
        const int nCount = static_cast<int>(loaded.droppedClocks.size());
        for (int i = 0; i < nCount && i < kMaxListedClocks; ++i)
            names << QString::fromStdString(loaded.droppedClocks[static_cast<std::size_t>(i)]);
        if (nCount > kMaxListedClocks)
            names << QString::fromUtf8(kMoreClocksDropped).arg(nCount - kMaxListedClocks);
        text = QString::fromUtf8(nCount == 1 ? kOneClockDropped : kClocksDropped).arg(cityFile) + u'\n' +
            names.join(u'\n') + u'\n' + u'\n' + QString::fromUtf8(kDroppedNotSaved);
    }
    if (!text.isEmpty())
        ShowMessageBox(pOwner, text, kCaptionWarning, MsgIcon::Warning);
}

#include "app/startupnotices.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "platform/messagebox.h"

namespace {

// Names beyond this many are counted, not listed, so the box stays on the screen.
constexpr int kMaxListedClocks = 20;

QString Tr(const char* pText)
{
    return QCoreApplication::translate("CQvApp", pText);
}

QString KeptNote()
{
    return Tr("The clocks saved in %1 are kept: %1 will not be changed when Quorvel ends.")
        .arg(QString::fromUtf8(kClockFileName));
}

}  // namespace

void ReportClockLoad(QWidget* pOwner, const ClockList::LoadResult& loaded)
{
    const QString clockFile = QString::fromUtf8(kClockFileName);
    const QString cityFile = QString::fromUtf8(kCityFileName);
    QString text;
    if (loaded.bClockFileFailed) {
        text = Tr("The saved clocks in %1 can't be read:\n%2\n\nNo clocks are opened. %1 will not be "
                  "changed when Quorvel ends.")
                   .arg(clockFile, QString::fromStdString(loaded.clockFile.Message()));
    } else if (loaded.bCityFileFailed) {
        text = Tr("The city database %1 can't be opened:\n%2\n\nThe clocks saved in %3 can't be shown "
                  "without it. They are kept: %3 will not be changed when Quorvel ends.")
                   .arg(cityFile, QString::fromStdString(loaded.cityFile.Message()), clockFile);
    } else if (loaded.bCityFileUnusable) {
        text = Tr("The city database %1 holds none of the cities of the saved clocks: it may be damaged "
                  "or empty.\n\nNo clocks are opened. %2")
                   .arg(cityFile, KeptNote());
    } else if (!loaded.droppedClocks.empty()) {
        QStringList names;
        const int nCount = static_cast<int>(loaded.droppedClocks.size());
        for (int i = 0; i < nCount && i < kMaxListedClocks; ++i)
            names << QString::fromStdString(loaded.droppedClocks[static_cast<std::size_t>(i)]);
        if (nCount > kMaxListedClocks)
            names << Tr("and %1 more").arg(nCount - kMaxListedClocks);
        text = (nCount == 1 ? Tr("This saved clock was not opened because its city is no longer in the "
                                 "city database %1:")
                            : Tr("These saved clocks were not opened because their cities are no longer "
                                 "in the city database %1:"))
                   .arg(cityFile) +
            u'\n' + names.join(u'\n') + u'\n' + u'\n' + Tr("They will not be saved again when Quorvel ends.");
    }
    if (!text.isEmpty())
        ShowMessageBox(pOwner, text, kCaptionWarning, MsgIcon::Warning);
}

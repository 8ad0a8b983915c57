/*
 * Looks a city up in the folder's database and shows the outcome in one box: a failed read ends in
 * the failure box, while any other result gets the text BuildCityFacts makes of it.
 */
#include "citydialogs/cityfacts.h"

#include <string>

#include "platform/messagebox.h"
#include "resources/messages.h"
#include "startup/workfolder.h"
#include "timemodel/citydb.h"

void ShowCityFileFailure(QWidget* pOwner, bool bFromCommand, const FileResult& failure)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside a file name stays as
    // it is.
    ShowMessageBox(pOwner,
                   QString::fromUtf8(bFromCommand ? kCommandFailed : kInternalError)
                       .arg(QString::fromStdString(failure.File()), QString::fromStdString(failure.Reason())),
                   kAppTitle, MsgIcon::Stop, MsgButtons::Ok);
}

void ShowCityFacts(const WorkFolder& folder, std::string_view city, bool bFromCommand,
                   const std::function<std::string(const CityRecord&)>& note)
{
    const CityLookup lookup = FindCityRecord(city, folder.CityFile());
    if (lookup.FileFailed()) {
        ShowCityFileFailure(nullptr, bFromCommand, folder.Shown(lookup.failure));
        return;
    }
    const CityFactsMessage msg = BuildCityFacts(city, lookup);
    // The facts keep their lines as CR LF pairs.
    QString text = QString::fromStdString(msg.strText);
    // Done before the note is appended, so the note's own line ends stay untouched.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Calling an empty std::function throws, so note is tested first.
    if (note && lookup.Found())
        if (const std::string extra = note(lookup.record); !extra.empty())
            text += QStringLiteral("\n\n") + QString::fromStdString(extra);
    ShowMessageBox(nullptr, text, QString::fromStdString(msg.strCaption),
                   msg.icon == CityFactsMessage::Icon::Information ? MsgIcon::Information : MsgIcon::Warning,
                   MsgButtons::Ok);
}

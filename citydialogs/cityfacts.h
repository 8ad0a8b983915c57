#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "timemodel/citydb.h"
#include "timemodel/fileresult.h"

class QWidget;
class WorkFolder;

// Shows the facts about a city, from the folder's cityinfo.dat, in a box owned by no window: its facts under "Facts about City,
// Country", or "No information is available!". When cityinfo.dat can't be read the box says
// "Command failed." for a user's command (bFromCommand) and "Internal application error."
// otherwise, with the file and the reason.
// note: a line added under the facts of a city found (none when it gives an empty one).
void ShowCityFacts(const WorkFolder& folder, std::string_view city, bool bFromCommand = true,
                   const std::function<std::string(const CityRecord&)>& note = {});

// The failure boxes of a reader of the city database, naming the file and the reason.
void ShowCityFileFailure(QWidget* pOwner, bool bFromCommand, const FileResult& failure);

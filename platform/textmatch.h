#pragma once

#include <QCollator>
#include <QString>
#include <QStringView>

// How the program's lists sort and how typed text finds an entry, the way people read and type
// names rather than the way their characters are coded.

// The text with case, accents and other marks removed, and the letters that Unicode does not
// decompose spelled as people type them without a special keyboard: "São Paulo" -> "sao paulo",
// "Straße" -> "strasse", "Łódź" -> "lodz", "Ærøskøbing" -> "aeroskobing".
QString FoldForMatch(QStringView text);

// The order of the user's locale, without regard to case. A program started under the C locale
// sorts as English does, so letters with marks still stand beside their base letters.
QCollator ListCollator();

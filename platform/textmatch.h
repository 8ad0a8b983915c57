#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QCollator>
#include <QString>
#include <QStringList>
#include <QStringView>

// How the program's lists sort and how typed text finds an entry, the way people read and type
// names rather than the way their characters are coded.

// The text with case, accents and other marks removed, and the letters that Unicode does not
// decompose spelled as people type them without a special keyboard: "São Paulo" -> "sao paulo",
// "Straße" -> "strasse", "Łódź" -> "lodz", "Ærøskøbing" -> "aeroskobing".
QString FoldForMatch(QStringView text);

// FoldForMatch(text).startsWith(foldedPrefix), deciding on the plain ASCII beginning of text
// where it can: most texts are passed over at their first letter without being folded. Where it
// can't, pFolded, when given, holds the text's fold (made when empty) for the next call.
bool FoldedStartsWith(QStringView text, QStringView foldedPrefix, QString* pFolded = nullptr);

// The order of the user's locale, without regard to case. A program started under the C locale
// sorts as English does, so letters with marks still stand beside their base letters.
QCollator ListCollator();

// The ListCollator order of many texts at once: one sort key per text, all in one buffer, so a
// sort compares bytes instead of asking the collator at every step.
class CListSortKeys {
public:
    explicit CListSortKeys(const QStringList& texts);

    // < 0, 0 or > 0 as text a sorts before, with or after text b.
    int Compare(std::size_t a, std::size_t b) const;

private:
    std::string m_keys;                 // the keys, each ending in its NUL
    std::vector<std::size_t> m_starts;  // per text, where its key begins
};

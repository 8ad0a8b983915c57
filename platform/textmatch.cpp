#include "platform/textmatch.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <QLocale>
#include <unicode/ucol.h>

namespace {

// Letters that keep their own code point after the marks are gone, as they are typed on a
// keyboard without them. Case is folded before this table is read.
struct LetterSpelling {
    char16_t letter;
    const char16_t* spelling;
};
constexpr LetterSpelling kSpellings[] = {
    {u'ß', u"ss"},
    {u'æ', u"ae"},
    {u'œ', u"oe"},
    {u'ø', u"o"},
    {u'ł', u"l"},
    {u'đ', u"d"},
    {u'ð', u"d"},
    {u'þ', u"th"},
    {u'ħ', u"h"},
    {u'ı', u"i"},
    {u'ŧ', u"t"},
    {u'ŀ', u"l"},
    {u'ƚ', u"l"},
    {u'ɨ', u"i"},
    {u'ʉ', u"u"},
    {u'ǥ', u"g"},
    {u'ƶ', u"z"},
    {u'ȥ', u"z"},
    // Apostrophes and dashes of typeset names, as the keyboard types them.
    {u'\u2018', u"'"},
    {u'\u2019', u"'"},
    {u'\u02BC', u"'"},
    {u'\u02BB', u"'"},
    {u'`', u"'"},
    {u'\u2010', u"-"},
    {u'\u2011', u"-"},
    {u'\u2013', u"-"},
    {u'\u2014', u"-"},
};

const char16_t* SpellingOf(char16_t c)
{
    for (const LetterSpelling& s : kSpellings)
        if (s.letter == c)
            return s.spelling;
    return nullptr;
}

bool IsMark(char32_t cp)
{
    switch (QChar::category(cp)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return true;
    default: return false;
    }
}

}  // namespace

QString FoldForMatch(QStringView text)
{
    // Most names are plain ASCII: lower case is all their folding.
    bool bAscii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 || c == u'`') {
            bAscii = false;
            break;
        }
    }
    if (bAscii)
        return text.toString().toLower();

    // Compatibility decomposition splits a letter from its marks (and ligatures, full-width
    // forms and the like into plain letters); the marks are then dropped.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString bare;
    bare.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed.at(i);
        if (c.isHighSurrogate() && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(c, decomposed.at(i + 1));
            if (!IsMark(cp)) {
                bare += c;
                bare += decomposed.at(i + 1);
            }
            ++i;
        } else if (!IsMark(c.unicode())) {
            bare += c;
        }
    }
    const QString folded = bare.toCaseFolded();
    QString out;
    out.reserve(folded.size());
    for (const QChar c : folded) {
        if (const char16_t* pSpelling = SpellingOf(c.unicode()))
            out += QStringView(pSpelling);
        else
            out += c;
    }
    return out;
}

bool FoldedStartsWith(QStringView text, QStringView foldedPrefix, QString* pFolded)
{
    // An ASCII letter folds to its lower case whatever follows it (a mark after it is dropped),
    // so a plain beginning decides alone.
    const qsizetype n = std::min(text.size(), foldedPrefix.size());
    qsizetype i = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80 || c == u'`')
            break;
        const char16_t lower = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
        if (lower != foldedPrefix[i].unicode())
            return false;
    }
    if (i == foldedPrefix.size())
        return true;
    if (i == text.size())
        return false;
    if (!pFolded)
        return FoldForMatch(text).startsWith(foldedPrefix);
    if (pFolded->isEmpty())
        *pFolded = FoldForMatch(text);
    return pFolded->startsWith(foldedPrefix);
}

namespace {

QLocale ListLocale()
{
    QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

}  // namespace

QCollator ListCollator()
{
    QCollator collator(ListLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

CListSortKeys::CListSortKeys(const QStringList& texts)
{
    // The collator QCollator makes for a case-insensitive order: ICU's, at secondary strength.
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCollator, decltype(&ucol_close)> collator(
        ucol_open(ListLocale().name().toLatin1().constData(), &status), &ucol_close);
    if (collator && U_SUCCESS(status))
        ucol_setStrength(collator.get(), UCOL_SECONDARY);
    m_starts.reserve(static_cast<std::size_t>(texts.size()));
    m_keys.reserve(static_cast<std::size_t>(texts.size()) * 24);
    for (const QString& text : texts) {
        const std::size_t start = m_keys.size();
        m_starts.push_back(start);
        if (!collator || U_FAILURE(status)) {
            m_keys.push_back('\0');
            continue;
        }
        const auto* pText = reinterpret_cast<const UChar*>(text.utf16());
        const auto nLength = static_cast<int32_t>(text.size());
        int32_t nRoom = static_cast<int32_t>(text.size()) * 4 + 16;
        for (;;) {
            m_keys.resize(start + static_cast<std::size_t>(nRoom));
            const int32_t nKey = ucol_getSortKey(collator.get(), pText, nLength,
                                                 reinterpret_cast<uint8_t*>(m_keys.data() + start), nRoom);
            if (nKey <= nRoom) {
                // The key ends in its NUL, which ucol_getSortKey counts.
                m_keys.resize(start + static_cast<std::size_t>(nKey > 0 ? nKey : 1));
                m_keys.back() = '\0';
                break;
            }
            nRoom = nKey;
        }
    }
}

int CListSortKeys::Compare(std::size_t a, std::size_t b) const
{
    return std::strcmp(m_keys.data() + m_starts[a], m_keys.data() + m_starts[b]);
}

#include "platform/textmatch.h"

#include <QLocale>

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

QCollator ListCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

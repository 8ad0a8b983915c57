#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

// Texts pass between the widgets and the record files as UTF-8 bytes.
inline std::string ToBytes(const QString& text)
{
    return text.toUtf8().toStdString();
}

// Several-line texts are stored with CR LF line breaks; an edit shows plain line feeds.
inline QString ToEditText(const QString& stored)
{
    QString text = stored;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

inline QString ToStoredText(const QString& edited)
{
    QString text = edited;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

// Whether an edit shows the text of these record bytes. A name that isn't UTF-8 shows with
// replacement characters; as long as its text is left as shown, its bytes are kept.
inline bool ShowsBytes(const QString& text, std::string_view bytes)
{
    return text == QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The bytes a text field of a record takes from an edit: nothing when the edit shows the field's
// own bytes (they stay as they are, byte for byte); else the bytes the text was picked with, when
// it shows them; else the text in UTF-8.
inline std::optional<std::string> EditedFieldBytes(const QString& text, std::string_view field,
                                                   const std::string& picked = {})
{
    if (ShowsBytes(text, field))
        return std::nullopt;
    if (!picked.empty() && ShowsBytes(text, picked))
        return picked;
    return ToBytes(text);
}

#pragma once

#include <string>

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

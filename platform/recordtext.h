#pragma once

#include <string>

#include <QString>

// Texts pass between the widgets and the record files as UTF-8 bytes.
inline std::string ToBytes(const QString& text)
{
    return text.toUtf8().toStdString();
}

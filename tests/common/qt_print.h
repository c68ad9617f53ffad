// Readable GoogleTest failure messages for Qt strings.
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// How GoogleTest prints a QString in a failure message.
inline void PrintTo(const QString &value, std::ostream *out)
{
    *out << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QStringList &value, std::ostream *out)
{
    *out << '{';
    for (const QString &line : value)
        *out << '"' << line.toStdString() << "\" ";
    *out << '}';
}

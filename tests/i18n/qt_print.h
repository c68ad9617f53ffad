/*
 * Overloads GoogleTest's PrintTo, found through the argument's type, so that failed checks show Qt
 * strings in quotes and lists in braces.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Readable GoogleTest failure messages for Qt strings.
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

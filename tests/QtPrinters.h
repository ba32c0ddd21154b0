/*
 * Gives googletest readable forms of QString, QStringList, QPoint, QRect and Color for failure
 * messages through the PrintTo overloads it looks for; the operator<< lets a Color go into any
 * stream the same way.
 */
#pragma once
// Readable failure messages for Qt and program values in every test.
#include "pixels/Color.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{';
    // Each string quoted, a comma before all but the first: {"a", "b"}.
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
    *os << '}';
}
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << '(' << p.x() << ", " << p.y() << ')'; }
// Position, then size, not the two corners: (1, 2, 3 x 4).
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << '(' << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
}
// The int casts print each channel as a number even where it is held in a char-sized type.
inline void PrintTo(const Color& c, std::ostream* os)
{
    *os << "RGB(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ')';
}
inline std::ostream& operator<<(std::ostream& os, const Color& c)
{
    PrintTo(c, &os);
    return os;
}

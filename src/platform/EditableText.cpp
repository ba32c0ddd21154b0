/*
 * Cuts texts too long for a field down to a prefix that never splits a surrogate pair.
 */
#include "platform/EditableText.h"

#include <algorithm>

namespace editableText {

QString shownPart(const QString& text)
{
    // longest - 1 characters plus the ellipsis make exactly `longest`.
    return fits(text) ? text : leftPart(text, longest - 1) + QChar(0x2026);
}

QString leftPart(const QString& text, qsizetype n)
{
    n = std::clamp<qsizetype>(n, 0, text.size());
    if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

} // namespace editableText

#include "strings/StringsManager.h"

namespace velno {

bool StringsManager::modifyString(
    const QString& source, QString* result, const QString& find, const QString& replace) const
{
    if (find.isEmpty()) {
        *result = source;
        return false;
    }

    // QString::indexOf folds case with the same per-code-point Unicode folding
    // as QString::compare, and a case-insensitive match always spans exactly
    // find.size() code units, so the search also decides the match: the
    // cursor can jump straight behind it.
    const Qt::CaseSensitivity sensitivity = bMyCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype at = source.indexOf(find, 0, sensitivity);
    if (at < 0) {
        // No match: the name itself, shared rather than copied.
        *result = source;
        return false;
    }
    QString out;
    out.reserve(source.size() - find.size() + replace.size());
    bool found = false;
    qsizetype cursor = 0;
    while (cursor < source.size()) {
        if (found) {
            at = source.indexOf(find, cursor, sensitivity);
        }
        if (at < 0) {
            break;
        }
        out.append(QStringView(source).sliced(cursor, at - cursor));
        out.append(replace);
        cursor = at + find.size();
        found = true;
        if (!bMyReplaceAllFound) {
            // Every later occurrence would be copied with its own letter case,
            // exactly like the text around it.
            break;
        }
    }
    out.append(QStringView(source).sliced(cursor));
    *result = std::move(out);
    return found;
}

QString StringsManager::stringWithSlushAndColonConverted(const QString& text)
{
    QString converted = text;
    for (QChar& c : converted) {
        if (c == QLatin1Char('/')) {
            c = QLatin1Char(':');
        } else if (c == QLatin1Char(':')) {
            c = QLatin1Char('/');
        }
    }
    return converted;
}

std::optional<QString> StringsManager::stringWithSlushAndColonConverted(const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    return stringWithSlushAndColonConverted(*text);
}

} // namespace velno

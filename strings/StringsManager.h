#pragma once

#include <QString>

#include <optional>

namespace velno {

// Literal find and replace with two switches, and the slash–colon swap
// between names as typed/shown and names as stored.
class StringsManager
{
public:
    bool caseSensitive() const { return bMyCaseSensitive; }
    void setCaseSensitive(bool on) { bMyCaseSensitive = on; }
    bool replaceAllFound() const { return bMyReplaceAllFound; }
    void setReplaceAllFound(bool on) { bMyReplaceAllFound = on; }

    // Always stores the new string in *result; returns whether the find text
    // occurred at least once. An empty find text matches nothing.
    bool modifyString(
        const QString& source, QString* result, const QString& find, const QString& replace) const;

    // Every "/" becomes ":" and every ":" becomes "/".
    static std::optional<QString> stringWithSlushAndColonConverted(const std::optional<QString>& text);
    static QString stringWithSlushAndColonConverted(const QString& text);

private:
    bool bMyCaseSensitive = true;
    bool bMyReplaceAllFound = true;
};

} // namespace velno

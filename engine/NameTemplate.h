#pragma once

#include "platform/MetadataReader.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace velno {

enum class TemplateField
{
    Name,
    Extension,
    Number,
    Date,
    Camera,
    Artist,
    Album,
    Title,
    Track,
    Year,
    Genre,
    Modified,
    Created,
};

// How a field's format is read: none, a least number of figures ("03"), or
// date directives ("%Y-%m-%d").
enum class TemplateFieldKind
{
    Text,
    Number,
    Date,
};

struct TemplateFieldInfo
{
    const char* name;
    TemplateField field;
    TemplateFieldKind kind;
    // One line for the help: what the field holds, and a sample use.
    const char* description;
    const char* sample;
};

// Every field, in the order the help lists them.
const std::vector<TemplateFieldInfo>& templateFields();
// The date directives a date format takes, each with its meaning.
const std::vector<std::pair<const char*, const char*>>& templateDateDirectives();

// What one row offers a template. File dates are local time; the date taken
// is the wall-clock time the file records.
struct TemplateValues
{
    QString name;
    QString extension;
    std::int64_t number = 0;
    MediaMetadata metadata;
    std::optional<QDateTime> modified;
    std::optional<QDateTime> created;
};

struct TemplateExpansion
{
    // Absent when a field the pattern needs has no value and no alternative
    // has one.
    std::optional<QString> text;
    // Then the first field of that place, as the pattern names it.
    QString missingField;
};

// A row's file lacks a value its pattern needs: the row gets no name and is
// refused (PPS_MISSING_VALUE). Thrown out of a step as a rejected expression
// is, and caught by the same driver.
class MissingTemplateValueException : public std::runtime_error
{
public:
    explicit MissingTemplateValueException(const QString& field)
        : std::runtime_error("Missing Template Value")
        , myStrField(field)
    { }
    const QString& field() const { return myStrField; }

private:
    QString myStrField;
};

// A name pattern: text with fields in braces. "{date:%Y-%m-%d} {title}",
// "{artist|album}" (the first that has a value), "{n:03}"; "{{" and "}}" are
// braces themselves.
class NameTemplate
{
public:
    static NameTemplate parse(const QString& pattern);

    bool isValid() const { return myStrError.isEmpty(); }
    // Why the pattern is not valid, naming the place.
    QString errorMessage() const { return myStrError; }

    bool usesMetadata() const;
    bool usesFileDates() const;
    // Each field the pattern names, once, in the order it first appears.
    QStringList fieldNames() const;

    TemplateExpansion expand(const TemplateValues& values) const;

    // A field's value as read, unformatted (dates as ISO 8601, numbers in
    // decimal); absent when the row has none.
    static std::optional<QString> rawValue(TemplateField field, const TemplateValues& values);
    static std::optional<TemplateField> fieldNamed(const QString& name);

    // What a field brings in may not hold "/" or NUL: either would make the
    // name a path or cut it short. Each becomes this character.
    static constexpr char16_t kReplacementCharacter = u'_';

private:
    struct Alternative
    {
        TemplateField field;
        QString format;
    };
    struct Segment
    {
        QString literal;
        // Empty for a literal segment.
        std::vector<Alternative> alternatives;
    };

    std::optional<QString> formattedValue(const Alternative& alternative, const TemplateValues& values) const;

    std::vector<Segment> mySegments;
    QString myStrError;
};

} // namespace velno

/*
 * Turns a file name pattern with fields in braces into a list of segments, and later fills those
 * segments from one row's values. Parsing checks field names and formats against the two tables,
 * so expansion uses the stored formats without checking them again. In expansion a field's place
 * takes the first of its alternatives that has a value; when none has one, the whole name is given
 * up and the first alternative is reported. isValid has to be asked before expanding, since a
 * refused pattern has no segments and would expand to empty text.
 */
#include "engine/NameTemplate.h"

#include <QLocale>

#include <algorithm>

namespace velno {

namespace {

// A name has at most 255 bytes, so wider padding could never give a name.
constexpr int kMaximumFigures = 255;

// Used when a date field has no format: {date} for 9 July 2024, 18:05:30 gives "2024-07-09
// 18.05.30".
const QString kDefaultDateFormat = QStringLiteral("%Y-%m-%d %H.%M.%S");

// Null for a field without a row in templateFields(). Callers here dereference the result
// unchecked, so an enumerator added to TemplateField needs a row there.
const TemplateFieldInfo* infoOf(TemplateField field)
{
    for (const TemplateFieldInfo& info : templateFields()) {
        if (info.field == field) {
            return &info;
        }
    }
    return nullptr;
}

bool isKnownDirective(QChar directive)
{
    return std::any_of(templateDateDirectives().begin(), templateDateDirectives().end(),
        [directive](const auto& entry) { return QLatin1Char(entry.first[1]) == directive; });
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

QString formattedDate(const QDateTime& dateTime, const QString& format)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    // Month and day names in English, whatever the user's locale: a name
    // made today must be the name made tomorrow on another machine.
    const QLocale c = QLocale::c();
    QString result;
    for (qsizetype position = 0; position < format.size(); ++position) {
        const QChar unit = format[position];
        // A percent sign at the very end has no letter after it and is copied as it stands; the
        // length test also keeps the read below inside the string.
        if (unit != QLatin1Char('%') || position + 1 >= format.size()) {
            result.append(unit);
            continue;
        }
        // The increment steps onto the directive letter and the loop's own increment then passes
        // it, so in "%%d" the second percent sign begins no directive and the result is "%d".
        switch (format[++position].unicode()) {
        case 'Y':
            result.append(QString::number(date.year()).rightJustified(4, QLatin1Char('0')));
            break;
        case 'y':
            result.append(twoDigits(date.year() % 100));
            break;
        case 'm':
            result.append(twoDigits(date.month()));
            break;
        case 'd':
            result.append(twoDigits(date.day()));
            break;
        case 'H':
            result.append(twoDigits(time.hour()));
            break;
        case 'M':
            result.append(twoDigits(time.minute()));
            break;
        case 'S':
            result.append(twoDigits(time.second()));
            break;
        case 'j':
            result.append(QString::number(date.dayOfYear()).rightJustified(3, QLatin1Char('0')));
            break;
        case 'b':
            result.append(c.monthName(date.month(), QLocale::ShortFormat));
            break;
        case 'B':
            result.append(c.monthName(date.month(), QLocale::LongFormat));
            break;
        case 'a':
            result.append(c.dayName(date.dayOfWeek(), QLocale::ShortFormat));
            break;
        case 'A':
            result.append(c.dayName(date.dayOfWeek(), QLocale::LongFormat));
            break;
        // Reached by "%%", which gives one percent sign. A letter listed in
        // templateDateDirectives() but lacking a case above would pass formatError and come out as
        // the bare letter.
        default:
            result.append(format[position]);
            break;
        }
    }
    return result;
}

// As printf's "%0*d": the width counts the sign, the zeros follow it.
QString paddedNumber(std::int64_t number, int width)
{
    QString digits = QString::number(number < 0 ? -number : number);
    // The sign takes one place of the width: with width 3, -5 needs two figures and becomes "-05",
    // while 5 becomes "005".
    const qsizetype figures = number < 0 ? width - 1 : width;
    if (digits.size() < figures) {
        digits.prepend(QString(figures - digits.size(), QLatin1Char('0')));
    }
    return number < 0 ? QLatin1Char('-') + digits : digits;
}

// Applied by expand to field values after formatting, so a tag "Live/Studio" gives "Live_Studio".
QString cleaned(QString text)
{
    text.replace(QLatin1Char('/'), QChar(NameTemplate::kReplacementCharacter));
    text.replace(QChar(u'\0'), QChar(NameTemplate::kReplacementCharacter));
    return text;
}

// An empty tag counts as absent, so {artist|album} goes on to the album when the artist is an
// empty string, rather than leaving a gap in the name.
std::optional<QString> textValue(const std::optional<QString>& value)
{
    if (!value || value->isEmpty()) {
        return std::nullopt;
    }
    return value;
}

// The row number is a plain integer and never absent, so alternatives after {n} are not reached. A
// field of kind Number without a case here would count as missing in every row.
std::optional<std::int64_t> numberValue(TemplateField field, const TemplateValues& values)
{
    switch (field) {
    case TemplateField::Number:
        return values.number;
    case TemplateField::Track:
        return values.metadata.track;
    case TemplateField::Year:
        return values.metadata.year;
    default:
        return std::nullopt;
    }
}

std::optional<QDateTime> dateValue(TemplateField field, const TemplateValues& values)
{
    switch (field) {
    case TemplateField::Date:
        return values.metadata.taken;
    case TemplateField::Modified:
        return values.modified;
    case TemplateField::Created:
        return values.created;
    default:
        return std::nullopt;
    }
}

std::optional<QString> textFieldValue(TemplateField field, const TemplateValues& values)
{
    switch (field) {
    case TemplateField::Name:
        // Not passed through textValue: an empty name still counts as a value, so {name|title}
        // stops at the name.
        return values.name;
    case TemplateField::Extension:
        return textValue(values.extension);
    case TemplateField::Camera:
        return textValue(values.metadata.camera);
    case TemplateField::Artist:
        return textValue(values.metadata.artist);
    case TemplateField::Album:
        return textValue(values.metadata.album);
    case TemplateField::Title:
        return textValue(values.metadata.title);
    case TemplateField::Genre:
        return textValue(values.metadata.genre);
    default:
        return std::nullopt;
    }
}

// A format's fault, or an empty string when the field takes it.
QString formatError(const TemplateFieldInfo& info, const QString& format)
{
    switch (info.kind) {
    case TemplateFieldKind::Text:
        return format.isEmpty() ? QString()
                                : QStringLiteral("{%1} takes no format").arg(QLatin1String(info.name));
    case TemplateFieldKind::Number: {
        bool ok = format.isEmpty();
        if (!ok) {
            const int figures = format.toInt(&ok);
            // The digit test is needed beside toInt, which also takes a sign or spaces around the
            // number: "+3" converts to 3 but is refused here. 255 passes and 256 does not.
            ok = ok && figures >= 0 && figures <= kMaximumFigures
                && std::all_of(format.begin(), format.end(), [](QChar c) { return c.isDigit(); });
        }
        return ok
            ? QString()
            : QStringLiteral("{%1} takes a number of figures, as in {%1:03}").arg(QLatin1String(info.name));
    }
    case TemplateFieldKind::Date:
        for (qsizetype position = 0; position < format.size(); ++position) {
            if (format[position] != QLatin1Char('%')) {
                continue;
            }
            if (position + 1 >= format.size() || !isKnownDirective(format[position + 1])) {
                return QStringLiteral("unknown date directive in {%1:%2}")
                    .arg(QLatin1String(info.name), format);
            }
            ++position;
        }
        return QString();
    }
    return QString();
}

} // namespace

// A new field needs a row here and a case in the value function for its kind. The table is built
// at the first call and lives until the program ends, so pointers from infoOf stay valid.
const std::vector<TemplateFieldInfo>& templateFields()
{
    static const std::vector<TemplateFieldInfo> fields = {
        { "name", TemplateField::Name, TemplateFieldKind::Text, "old name (without extension if kept)",
            "{name}" },
        { "ext", TemplateField::Extension, TemplateFieldKind::Text, "old extension", "{ext}" },
        { "n", TemplateField::Number, TemplateFieldKind::Number, "row number in view order (start, step)",
            "{n:03}" },
        { "date", TemplateField::Date, TemplateFieldKind::Date, "photo taken, song or video recorded",
            "{date:%Y-%m-%d %H.%M.%S}" },
        { "camera", TemplateField::Camera, TemplateFieldKind::Text, "camera make and model", "{camera}" },
        { "artist", TemplateField::Artist, TemplateFieldKind::Text, "artist tag", "{artist}" },
        { "album", TemplateField::Album, TemplateFieldKind::Text, "album tag", "{album}" },
        { "title", TemplateField::Title, TemplateFieldKind::Text, "title tag", "{title}" },
        { "track", TemplateField::Track, TemplateFieldKind::Number, "track number", "{track:02}" },
        { "year", TemplateField::Year, TemplateFieldKind::Number, "year tag", "{year}" },
        { "genre", TemplateField::Genre, TemplateFieldKind::Text, "genre tag", "{genre}" },
        { "modified", TemplateField::Modified, TemplateFieldKind::Date, "file last modified",
            "{modified:%Y%m%d}" },
        { "created", TemplateField::Created, TemplateFieldKind::Date, "file created (else modified)",
            "{created:%Y-%m-%d}" },
    };
    return fields;
}

const std::vector<std::pair<const char*, const char*>>& templateDateDirectives()
{
    static const std::vector<std::pair<const char*, const char*>> directives = {
        { "%Y", "year, four figures" },
        { "%y", "year, two figures" },
        { "%m", "month, 01-12" },
        { "%d", "day, 01-31" },
        { "%H", "hour, 00-23" },
        { "%M", "minute" },
        { "%S", "second" },
        { "%j", "day of the year, 001-366" },
        { "%b", "month, short name (Jul)" },
        { "%B", "month, full name (July)" },
        { "%a", "weekday, short name (Tue)" },
        { "%A", "weekday, full name (Tuesday)" },
        { "%%", "a percent sign" },
    };
    return directives;
}

std::optional<TemplateField> NameTemplate::fieldNamed(const QString& name)
{
    for (const TemplateFieldInfo& info : templateFields()) {
        if (name == QLatin1String(info.name)) {
            return info.field;
        }
    }
    return std::nullopt;
}

NameTemplate NameTemplate::parse(const QString& pattern)
{
    NameTemplate result;
    QString literal;
    // Drops the segments gathered so far, so a refused pattern never expands to part of a name.
    // isValid looks just at the message, which therefore must not be empty.
    const auto fail = [&result](const QString& message) {
        result.mySegments.clear();
        result.myStrError = message;
        return result;
    };
    qsizetype position = 0;
    while (position < pattern.size()) {
        const QChar unit = pattern[position];
        const bool doubled = position + 1 < pattern.size() && pattern[position + 1] == unit;
        if (unit == QLatin1Char('}')) {
            if (!doubled) {
                return fail(
                    QStringLiteral("unmatched \"}\" at %1 (write \"}}\" for a brace)").arg(position + 1));
            }
            literal.append(unit);
            position += 2;
            continue;
        }
        if (unit != QLatin1Char('{')) {
            literal.append(unit);
            ++position;
            continue;
        }
        // Pairs are taken from the left, so "{{{n}}}" is a brace, the field n and a brace, giving
        // "{7}" for number 7.
        if (doubled) {
            literal.append(unit);
            position += 2;
            continue;
        }
        const qsizetype close = pattern.indexOf(QLatin1Char('}'), position + 1);
        if (close < 0) {
            return fail(QStringLiteral("unclosed \"{\" at %1").arg(position + 1));
        }
        const QString body = pattern.sliced(position + 1, close - position - 1);
        // Catches a field left open before another, as in "{artist {title}", and reports the place
        // of the first brace instead of an unknown field.
        if (body.contains(QLatin1Char('{'))) {
            return fail(QStringLiteral("\"{\" inside a field at %1").arg(position + 1));
        }
        Segment segment;
        // Split before the colon is looked for, so each alternative has its own format, as in
        // "{date:%Y|year}", and a format cannot hold "|". Empty parts are kept: "{}" and
        // "{artist|}" fail as unknown fields.
        for (const QString& part : body.split(QLatin1Char('|'))) {
            // The first colon separates and later ones belong to the format, so "{date:%H:%M}" has
            // the format "%H:%M".
            const qsizetype colon = part.indexOf(QLatin1Char(':'));
            const QString name = colon < 0 ? part : part.first(colon);
            const QString format = colon < 0 ? QString() : part.sliced(colon + 1);
            const std::optional<TemplateField> field = fieldNamed(name.trimmed());
            if (!field) {
                return fail(QStringLiteral("unknown field {%1}").arg(name));
            }
            const QString error = formatError(*infoOf(*field), format);
            if (!error.isEmpty()) {
                return fail(error);
            }
            segment.alternatives.push_back({ *field, format });
        }
        // The text before a field is stored first, to keep the pattern's order; when two fields
        // touch there is none to store.
        if (!literal.isEmpty()) {
            result.mySegments.push_back({ literal, {} });
            literal.clear();
        }
        result.mySegments.push_back(std::move(segment));
        position = close + 1;
    }
    if (!literal.isEmpty()) {
        result.mySegments.push_back({ literal, {} });
    }
    return result;
}

// Later alternatives count too, because expand may come to them. A field without a case here
// counts as metadata, so one added to the enum is reported as needing it until it is listed.
bool NameTemplate::usesMetadata() const
{
    for (const Segment& segment : mySegments) {
        for (const Alternative& alternative : segment.alternatives) {
            switch (alternative.field) {
            case TemplateField::Name:
            case TemplateField::Extension:
            case TemplateField::Number:
            case TemplateField::Modified:
            case TemplateField::Created:
                break;
            default:
                return true;
            }
        }
    }
    return false;
}

bool NameTemplate::usesFileDates() const
{
    for (const Segment& segment : mySegments) {
        for (const Alternative& alternative : segment.alternatives) {
            if (alternative.field == TemplateField::Modified || alternative.field == TemplateField::Created) {
                return true;
            }
        }
    }
    return false;
}

QStringList NameTemplate::fieldNames() const
{
    QStringList names;
    for (const Segment& segment : mySegments) {
        for (const Alternative& alternative : segment.alternatives) {
            const QString name = QLatin1String(infoOf(alternative.field)->name);
            if (!names.contains(name)) {
                names.append(name);
            }
        }
    }
    return names;
}

std::optional<QString> NameTemplate::formattedValue(
    const Alternative& alternative, const TemplateValues& values) const
{
    switch (infoOf(alternative.field)->kind) {
    case TemplateFieldKind::Text:
        return textFieldValue(alternative.field, values);
    case TemplateFieldKind::Number:
        if (const auto number = numberValue(alternative.field, values)) {
            // An empty format converts to 0, so {n} adds no zeros; "03" is read in base ten as 3
            // and gives "007" for 7.
            return paddedNumber(*number, alternative.format.toInt());
        }
        return std::nullopt;
    case TemplateFieldKind::Date:
        if (const auto date = dateValue(alternative.field, values)) {
            return formattedDate(
                *date, alternative.format.isEmpty() ? kDefaultDateFormat : alternative.format);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

TemplateExpansion NameTemplate::expand(const TemplateValues& values) const
{
    QString text;
    for (const Segment& segment : mySegments) {
        if (segment.alternatives.empty()) {
            // The pattern's own text is not cleaned, so a "/" written there stays in the result.
            text.append(segment.literal);
            continue;
        }
        std::optional<QString> value;
        for (const Alternative& alternative : segment.alternatives) {
            value = formattedValue(alternative, values);
            if (value) {
                break;
            }
        }
        // One place without a value gives up the name, whatever was gathered so far.
        if (!value) {
            return { std::nullopt, QLatin1String(infoOf(segment.alternatives.front().field)->name) };
        }
        // Cleaned after formatting, so a slash from a date format is replaced too: "{date:%Y/%m}"
        // gives "2024_07".
        text.append(cleaned(*value));
    }
    return { text, QString() };
}

// Shares its lookups with formattedValue, so empty tags are absent here too, but it skips padding,
// date formats and cleaning: a "/" in a title is kept.
std::optional<QString> NameTemplate::rawValue(TemplateField field, const TemplateValues& values)
{
    switch (infoOf(field)->kind) {
    case TemplateFieldKind::Text:
        return textFieldValue(field, values);
    case TemplateFieldKind::Number:
        if (const auto number = numberValue(field, values)) {
            return QString::number(*number);
        }
        return std::nullopt;
    case TemplateFieldKind::Date:
        if (const auto date = dateValue(field, values)) {
            return date->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace velno

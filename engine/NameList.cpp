/*
 * Converts between list text and pairs of old path and new name. Reading goes from the file's
 * bytes to a choice of dialect, then RecordReader splits the text into raw byte fields, and
 * readNameList checks, unescapes and decodes the first two of them. The first fault ends the
 * reading and discards the entries gathered so far. Writing runs the other way: names are encoded
 * and escaped, then quoted as CSV, so the reader can undo both layers in reverse order.
 */
#include "engine/NameList.h"

#include "platform/FileManager.h"
#include "platform/FileNameCodec.h"
#include "platform/PathString.h"

#include <QHash>

namespace velno {

using namespace Qt::StringLiterals;

namespace {

// The length of the well-formed UTF-8 sequence at position, 0 when there is
// none: no overlong forms, no surrogates, nothing above U+10FFFF.
int utf8SequenceLength(const QByteArray& bytes, qsizetype position)
{
    // Offsets past the end read as 0, which is not a continuation byte, so a sequence cut off by
    // the end of the text fails without further bounds checks.
    const auto at = [&](qsizetype offset) -> unsigned {
        return position + offset < bytes.size() ? static_cast<unsigned char>(bytes[position + offset]) : 0u;
    };
    const auto continuation = [&](qsizetype offset) { return (at(offset) & 0xC0u) == 0x80u; };
    const unsigned lead = at(0);
    if (lead < 0x80u) {
        return 1;
    }
    // Leads C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2u && lead <= 0xDFu) {
        return continuation(1) ? 2 : 0;
    }
    if (lead >= 0xE0u && lead <= 0xEFu) {
        const unsigned second = at(1);
        // After E0 a second byte below A0 would be overlong; after ED one above 9F would encode a
        // surrogate.
        const bool secondOk = lead == 0xE0u ? (second >= 0xA0u && second <= 0xBFu)
            : lead == 0xEDu                 ? (second >= 0x80u && second <= 0x9Fu)
                                            : continuation(1);
        return secondOk && continuation(2) ? 3 : 0;
    }
    if (lead >= 0xF0u && lead <= 0xF4u) {
        const unsigned second = at(1);
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
        // U+10FFFF.
        const bool secondOk = lead == 0xF0u ? (second >= 0x90u && second <= 0xBFu)
            : lead == 0xF4u                 ? (second >= 0x80u && second <= 0x8Fu)
                                            : continuation(1);
        return secondOk && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

bool isUtf8(const QByteArray& bytes)
{
    for (qsizetype position = 0; position < bytes.size();) {
        const int length = utf8SequenceLength(bytes, position);
        if (length == 0) {
            return false;
        }
        position += length;
    }
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "\xNN" to the byte, "\\" to one backslash; false on a NUL, which no name holds.
bool unescaped(const QByteArray& field, QByteArray* bytes)
{
    bytes->clear();
    bytes->reserve(field.size());
    for (qsizetype position = 0; position < field.size(); ++position) {
        const char c = field[position];
        // Whatever does not form a complete escape falls through to the append below, so a lone
        // backslash or a cut-off "\x4" stays as written.
        if (c == '\\' && position + 1 < field.size()) {
            const char next = field[position + 1];
            if (next == '\\') {
                bytes->append('\\');
                ++position;
                continue;
            }
            if (next == 'x' && position + 3 < field.size()) {
                const int high = hexValue(field[position + 2]);
                const int low = hexValue(field[position + 3]);
                if (high >= 0 && low >= 0) {
                    // "\x41" gives 4 * 16 + 1 = 65, the byte of "A". The 3 added here and the
                    // loop's own increment step over all four characters.
                    bytes->append(char(high * 16 + low));
                    position += 3;
                    continue;
                }
            }
        }
        bytes->append(c);
    }
    return !bytes->contains('\0');
}

QByteArray escaped(const QString& name)
{
    const QByteArray bytes = encodeFileName(name);
    QByteArray out;
    out.reserve(bytes.size() + 8);
    for (qsizetype position = 0; position < bytes.size();) {
        const int length = utf8SequenceLength(bytes, position);
        // Only the one offending byte is escaped, as in "\xFF", and checking resumes at the next,
        // so valid text after it stays readable.
        if (length == 0) {
            out.append("\\x");
            out.append(QByteArray::number(static_cast<unsigned char>(bytes[position]), 16)
                           .rightJustified(2, '0')
                           .toUpper());
            ++position;
            continue;
        }
        // Doubled so that a name which really contains "\x41" is not read back as "A".
        if (bytes[position] == '\\') {
            out.append("\\\\");
        } else {
            out.append(bytes.constData() + position, length);
        }
        position += length;
    }
    return out;
}

QByteArray csvField(const QByteArray& text)
{
    // A field holding a separator, quote or line end would split or be refused on reading unless
    // quoted. For example, a"b is written as "a""b".
    const bool quoted
        = text.contains(',') || text.contains('"') || text.contains('\n') || text.contains('\r');
    if (!quoted) {
        return text;
    }
    QByteArray out = text;
    out.replace('"', "\"\"");
    return '"' + out + '"';
}

struct Record
{
    int line = 0;
    QList<QByteArray> fields;
};

// Splits the text into records; on a fault, *error says where and why.
class RecordReader
{
public:
    RecordReader(const QByteArray& content, NameListDialect dialect)
        : myContent(content)
        , myDialect(dialect)
    {
        // Left in place, the mark would become part of the first field and hide a header or spoil
        // the first path.
        if (myContent.startsWith("\xEF\xBB\xBF")) {
            myPosition = 3;
        }
    }

    bool atEnd() const { return myPosition >= myContent.size(); }

    std::optional<Record> next(NameListError* error)
    {
        Record record;
        // Kept apart from myLine, which moves on when a quoted field spans several lines.
        record.line = myLine;
        const qsizetype start = myPosition;
        QByteArray field;
        bool inQuotes = false;
        bool wasQuoted = false;
        while (myPosition < myContent.size()) {
            // Counted from the record's start, across fields and quoted newlines, so a stray
            // opening quote cannot swallow a huge file before the fault is reported. A record of
            // exactly 65536 bytes still gets its line end read.
            if (myPosition - start > maximumNameListRecordSize) {
                return fail(error, record.line, u"the line is too long to be a list's line"_s);
            }
            const char c = myContent[myPosition++];
            if (inQuotes) {
                if (c == '"') {
                    // Inside quotes, two quotes stand for one; a single one closes the field, and
                    // wasQuoted remembers that it was quoted.
                    if (myPosition < myContent.size() && myContent[myPosition] == '"') {
                        field.append('"');
                        ++myPosition;
                    } else {
                        inQuotes = false;
                    }
                    continue;
                }
                if (c == '\n') {
                    ++myLine;
                }
                field.append(c);
                continue;
            }
            // A CR counts as a line end only with an LF after it; elsewhere outside quotes it is
            // treated like other characters.
            if (c == '\n' || (c == '\r' && peek() == '\n')) {
                if (c == '\r') {
                    ++myPosition;
                }
                ++myLine;
                record.fields.append(field);
                return record;
            }
            const char separator = myDialect == NameListDialect::Csv ? ',' : '\t';
            if (c == separator) {
                record.fields.append(field);
                field.clear();
                wasQuoted = false;
                continue;
            }
            // In the tab-separated dialect a quote is an ordinary character, so inQuotes never
            // becomes true there.
            if (myDialect == NameListDialect::Csv && c == '"') {
                if (!field.isEmpty() || wasQuoted) {
                    return fail(error, myLine,
                        wasQuoted ? u"a closing quote must be followed by \",\" or the end of the line"_s
                                  : u"a quote inside a field that does not begin with one"_s);
                }
                inQuotes = true;
                wasQuoted = true;
                continue;
            }
            // Once a quoted field has closed, only a separator or a line end may follow, so "a"b
            // is refused instead of being joined to ab.
            if (wasQuoted) {
                return fail(
                    error, myLine, u"a closing quote must be followed by \",\" or the end of the line"_s);
            }
            field.append(c);
        }
        if (inQuotes) {
            // Reports the line where the record began, since by now myLine has run on to the end
            // of the text.
            return fail(error, record.line, u"a quoted field is never closed"_s);
        }
        // Reached when the last record has no line end. Text that does end in one leaves atEnd()
        // true, so no extra empty record appears.
        record.fields.append(field);
        return record;
    }

private:
    char peek() const { return myPosition < myContent.size() ? myContent[myPosition] : '\0'; }

    std::optional<Record> fail(NameListError* error, int line, const QString& message)
    {
        *error = { line, message };
        // Puts the reader at its end, so atEnd() holds after a fault and no half-read record is
        // resumed.
        myPosition = myContent.size();
        return std::nullopt;
    }

    // Held by reference: the content has to outlive the reader.
    const QByteArray& myContent;
    NameListDialect myDialect;
    qsizetype myPosition = 0;
    int myLine = 1;
};

bool isBlank(const Record& record)
{
    // A line of separators such as ",," has three fields and so is not blank; it goes on to be
    // refused for its missing old path.
    return record.fields.size() == 1 && record.fields.first().trimmed().isEmpty();
}

bool isHeader(const Record& record)
{
    if (record.fields.size() < 2) {
        return false;
    }
    const QByteArray first = record.fields[0].trimmed().toLower();
    const QByteArray second = record.fields[1].trimmed().toLower();
    return (first == "old path" || first == "old name") && (second == "new name" || second == "new path");
}

QString absolutePath(const QString& path, const QString& folder)
{
    return path.startsWith(u'/') ? path : stringByAppendingPathComponent(folder, path);
}

NameListRead failure(int line, const QString& message)
{
    NameListRead read;
    read.error = NameListError { line, message };
    return read;
}

} // namespace

NameListDialect nameListDialectFor(const QString& fileName, const QByteArray& content)
{
    const QString extension = pathExtension(fileName).toLower();
    if (extension == "csv"_L1) {
        return NameListDialect::Csv;
    }
    if (extension == "tsv"_L1 || extension == "tab"_L1) {
        return NameListDialect::Tsv;
    }
    // A doubled quote flips the flag twice and so leaves it unchanged. A newline inside quotes
    // does not end the first line, and a tab there does not count.
    bool inQuotes = false;
    for (const char c : content) {
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && c == '\n') {
            break;
        } else if (!inQuotes && c == '\t') {
            return NameListDialect::Tsv;
        }
    }
    return NameListDialect::Csv;
}

NameListRead readNameList(const QByteArray& content, NameListDialect dialect, const QString& folder)
{
    NameListRead read;
    QHash<QString, int> lineOfOldPath;
    RecordReader reader(content, dialect);
    bool first = true;
    while (!reader.atEnd()) {
        NameListError error;
        const std::optional<Record> record = reader.next(&error);
        if (!record) {
            return failure(error.line, error.message);
        }
        if (isBlank(*record)) {
            continue;
        }
        // Blank records are skipped before this, so a header may follow them; once any other
        // record has been seen, the same words are taken as data.
        const bool header = first && isHeader(*record);
        first = false;
        if (header) {
            continue;
        }
        const int line = record->line;
        if (record->fields.size() < 2) {
            return failure(line, u"the line has one column; a list needs the old path and the new name"_s);
        }
        QString fields[2];
        for (int column = 0; column < 2; ++column) {
            // Checked before unescaping, because "\xNN" may rightly produce bytes that are not
            // UTF-8.
            if (!isUtf8(record->fields[column])) {
                return failure(
                    line, u"the line holds bytes that are not UTF-8 (write such bytes of a name as \\xNN)"_s);
            }
            QByteArray bytes;
            if (!unescaped(record->fields[column], &bytes)) {
                return failure(line, u"a name cannot hold the byte 00"_s);
            }
            fields[column] = decodeFileName(bytes);
        }
        if (fields[0].isEmpty()) {
            return failure(line, u"the line has no old path"_s);
        }
        NameListEntry entry;
        entry.line = line;
        entry.oldPath = absolutePath(fields[0], folder);
        entry.newName = fields[1];
        if (entry.newName.contains(u'/')) {
            // A relative new path starts from the list's folder, not from the old path's:
            // "sub/a.txt" is renamed by "b.txt" or "sub/b.txt", and both leave "b.txt" as the new
            // name. The folders are compared as text.
            const QString newPath = absolutePath(entry.newName, folder);
            if (newPath.endsWith(u'/')
                || stringByDeletingLastPathComponent(newPath)
                    != stringByDeletingLastPathComponent(entry.oldPath)) {
                return failure(line,
                    u"the new name holds \"/\" and names another folder; a list renames items where they are"_s);
            }
            entry.newName = lastPathComponent(newPath);
        }
        // Each old path may appear once, as two entries would give one item two names. The line
        // stored for the first is quoted in the message.
        if (const auto seen = lineOfOldPath.constFind(entry.oldPath); seen != lineOfOldPath.constEnd()) {
            return failure(line, u"the old path of line %1 again"_s.arg(*seen));
        }
        lineOfOldPath.insert(entry.oldPath, line);
        read.entries.push_back(std::move(entry));
    }
    return read;
}

std::optional<NameListRead> readNameListFile(const QString& path)
{
    // Far beyond any list of names, and small enough to read whole.
    constexpr qsizetype maximumListSize = 256 * 1024 * 1024;
    const std::optional<QByteArray> content
        = FileManager::defaultManager().contentsAtPath(path, maximumListSize);
    if (!content) {
        return std::nullopt;
    }
    return readNameList(
        *content, nameListDialectFor(path, *content), stringByDeletingLastPathComponent(path));
}

QByteArray writeNameList(const std::vector<NameListRow>& rows)
{
    QByteArray out = "old path,new path,state\n";
    for (const NameListRow& row : rows) {
        // Escaping comes before quoting because the reader removes the quotes first and resolves
        // the backslashes afterwards.
        out += csvField(escaped(row.oldPath));
        out += ',';
        out += csvField(escaped(row.newPath));
        out += ',';
        // The state is not escaped: it is the third column, which readNameList does not look at.
        out += csvField(row.state.toUtf8());
        out += '\n';
    }
    return out;
}

} // namespace velno

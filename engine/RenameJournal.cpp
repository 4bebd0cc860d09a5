#include "engine/RenameJournal.h"

#include "platform/FileNameCodec.h"
#include "platform/JournalFile.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <chrono>

#include <unistd.h>

namespace velno {

using namespace Qt::StringLiterals;

namespace {

const QByteArray magic = "velno-journal 1";
const QString suffix = u".journal"_s;

bool needsEscape(unsigned char c)
{
    return c <= 0x20 || c == '%' || c == 0x7F;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::optional<qint64> number(const QByteArray& field)
{
    bool ok = false;
    const qint64 value = field.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<quint64> unsignedNumber(const QByteArray& field)
{
    bool ok = false;
    const quint64 value = field.toULongLong(&ok);
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

constexpr char digitPairs[] = "00010203040506070809"
                              "10111213141516171819"
                              "20212223242526272829"
                              "30313233343536373839"
                              "40414243444546474849"
                              "50515253545556575859"
                              "60616263646566676869"
                              "70717273747576777879"
                              "80818283848586878889"
                              "90919293949596979899";

void writeDigitPair(char* out, std::uint32_t pair)
{
    out[0] = digitPairs[2 * pair];
    out[1] = digitPairs[2 * pair + 1];
}

// The digits of a value below 10^8, at OUT, without leading zeros.
char* writeShortNumber(char* out, std::uint32_t value)
{
    if (value < 10) {
        *out = char('0' + value);
        return out + 1;
    }
    const unsigned digits = value < 100 ? 2
        : value < 1000                  ? 3
        : value < 10000                 ? 4
        : value < 100000                ? 5
        : value < 1000000               ? 6
        : value < 10000000              ? 7
                                        : 8;
    char* at = out + digits;
    while (value >= 100) {
        at -= 2;
        writeDigitPair(at, value % 100);
        value /= 100;
    }
    if (value >= 10) {
        writeDigitPair(at - 2, value);
    } else {
        at[-1] = char('0' + value);
    }
    return out + digits;
}

// Eight digits of a value below 10^8, leading zeros written.
char* writeEightDigits(char* out, std::uint32_t value)
{
    const std::uint32_t high = value / 10000;
    const std::uint32_t low = value % 10000;
    writeDigitPair(out, high / 100);
    writeDigitPair(out + 2, high % 100);
    writeDigitPair(out + 4, low / 100);
    writeDigitPair(out + 6, low % 100);
    return out + 8;
}

// Written by hand in pieces of eight digits: the plan has three numbers a
// row, the birth time nineteen digits long, and to_chars cost as much as
// the rest of the row's text.
char* writeNumber(char* out, std::uint64_t value)
{
    constexpr std::uint64_t eightDigits = 100000000;
    if (value < eightDigits) {
        return writeShortNumber(out, std::uint32_t(value));
    }
    const std::uint64_t high = value / eightDigits;
    const auto low = std::uint32_t(value % eightDigits);
    if (high < eightDigits) {
        out = writeShortNumber(out, std::uint32_t(high));
    } else {
        // Below 2^64 / 10^16, four digits at most.
        out = writeShortNumber(out, std::uint32_t(high / eightDigits));
        out = writeEightDigits(out, std::uint32_t(high % eightDigits));
    }
    return writeEightDigits(out, low);
}

char* writeNumber(char* out, std::int64_t value)
{
    if (value >= 0) {
        return writeNumber(out, std::uint64_t(value));
    }
    *out++ = '-';
    return writeNumber(out, 0 - std::uint64_t(value));
}

// The most bytes a path can take escaped: three for a code unit, each byte
// of it escaped to three.
qsizetype mostEscapedBytes(const QString& path)
{
    return 9 * path.size();
}

// Writes the path escaped at OUT, which has room for mostEscapedBytes, and
// returns the end.
char* writeEscapedPath(char* out, const QString& path)
{
    // A path of ASCII that needs no escape, nearly every one, is its own
    // bytes: copied straight in, with no encoded copy between.
    if (copyAsciiRun(path, out, 0x21, 0x7E, u'%') == path.size()) {
        return out + path.size();
    }
    const QByteArray bytes = encodeFileName(path);
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (needsEscape(c)) {
            *out++ = '%';
            *out++ = "0123456789ABCDEF"[c >> 4];
            *out++ = "0123456789ABCDEF"[c & 0xF];
        } else {
            *out++ = byte;
        }
    }
    return out;
}

// Text written through a pointer, with room made ahead of each record: a
// run writes one plan record per ticked pair.
class RecordText
{
public:
    explicit RecordText(qsizetype expected) { myBytes.resize(std::max<qsizetype>(expected, 64)); }

    // Where the next record goes, with room for MOST bytes.
    char* room(qsizetype most)
    {
        if (myBytes.size() - myUsed < most) {
            myBytes.resize(std::max(myBytes.size() * 2, myUsed + most));
        }
        return myBytes.data() + myUsed;
    }
    void wrote(const char* end) { myUsed = end - myBytes.constData(); }
    qsizetype size() const { return myUsed; }
    // The text so far, valid until the next record.
    QByteArray bytes() const { return QByteArray::fromRawData(myBytes.constData(), myUsed); }
    void clear() { myUsed = 0; }

private:
    QByteArray myBytes;
    qsizetype myUsed = 0;
};

void appendPlanRecord(RecordText& text, const JournalPlanEntry& entry)
{
    char* out = text.room(80 + mostEscapedBytes(entry.source) + mostEscapedBytes(entry.destination));
    *out++ = 'P';
    *out++ = ' ';
    if (entry.identity) {
        out = writeNumber(out, entry.identity->device);
        *out++ = ' ';
        out = writeNumber(out, entry.identity->inode);
        *out++ = ' ';
        out = writeNumber(out, entry.identity->birthTime);
    } else {
        out = std::copy_n("- - -", 5, out);
    }
    *out++ = ' ';
    out = writeEscapedPath(out, entry.source);
    *out++ = ' ';
    out = writeEscapedPath(out, entry.destination);
    *out++ = '\n';
    text.wrote(out);
}

std::optional<JournalPlanEntry> parsePlanRecord(const QList<QByteArray>& fields)
{
    if (fields.size() != 6) {
        return std::nullopt;
    }
    JournalPlanEntry entry;
    if (fields[1] != "-") {
        const std::optional<quint64> device = unsignedNumber(fields[1]);
        const std::optional<quint64> inode = unsignedNumber(fields[2]);
        const std::optional<qint64> birth = number(fields[3]);
        if (!device || !inode || !birth) {
            return std::nullopt;
        }
        entry.identity = FileIdentity { *device, *inode, *birth };
    }
    const std::optional<QString> source = journal::unescapePath(fields[4]);
    const std::optional<QString> destination = journal::unescapePath(fields[5]);
    if (!source || !destination) {
        return std::nullopt;
    }
    entry.source = *source;
    entry.destination = *destination;
    return entry;
}

// Applies one record after the plan; false for a record that makes no sense.
bool applyRecord(JournalContents& contents, const QByteArray& line)
{
    // The record of every move, read without splitting the line.
    if (line.size() > 2 && line[1] == ' ' && (line[0] == 'd' || line[0] == 't' || line[0] == 'b')) {
        const std::optional<qint64> index = number(line.sliced(2));
        if (!index || *index < 0 || *index >= qint64(contents.plan.size())) {
            return false;
        }
        contents.positions[size_t(*index)] = line[0] == 'd' ? JournalPosition::AtDestination
            : line[0] == 't'                                ? JournalPosition::AtTemporaryName
                                                            : JournalPosition::BackAtSource;
        return true;
    }
    const QList<QByteArray> fields = line.split(' ');
    const QByteArray& kind = fields[0];
    if (kind == "complete" && fields.size() == 1) {
        contents.complete = true;
        return true;
    }
    if (kind == "undone") {
        contents.undone = true;
        return true;
    }
    if (fields.size() < 2) {
        return false;
    }
    const std::optional<qint64> index = number(fields[1]);
    if (!index || *index < 0 || *index >= qint64(contents.plan.size())) {
        return false;
    }
    const int i = int(*index);
    if ((kind == "T" || kind == "U") && fields.size() == 3) {
        const std::optional<QString> name = journal::unescapePath(fields[2]);
        if (!name) {
            return false;
        }
        contents.temporaryNames[i] << *name;
        return true;
    }
    return false;
}

} // namespace

int JournalContents::movedCount() const
{
    return int(std::count_if(positions.begin(), positions.end(), [](JournalPosition position) {
        return position == JournalPosition::AtDestination || position == JournalPosition::AtTemporaryName;
    }));
}

namespace journal {

void appendEscapedPath(QByteArray& out, const QString& path)
{
    const qsizetype start = out.size();
    out.resize(start + mostEscapedBytes(path));
    out.truncate(writeEscapedPath(out.data() + start, path) - out.constData());
}

QByteArray escapePath(const QString& path)
{
    QByteArray escaped;
    appendEscapedPath(escaped, path);
    return escaped;
}

std::optional<QString> unescapePath(const QByteArray& field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            bytes += field[i];
            continue;
        }
        if (i + 2 >= field.size()) {
            return std::nullopt;
        }
        const int high = hexValue(field[i + 1]);
        const int low = hexValue(field[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += char(high * 16 + low);
        i += 2;
    }
    return decodeFileName(bytes);
}

namespace {

// What a journal's file name tells: the run's place in the sequence and its
// start time. A journal of the earlier naming (time and process id only)
// has sequence 0: older than every journal named since.
struct RunName
{
    QString run;
    qint64 sequence = 0;
    qint64 startTime = 0;
};

std::optional<RunName> parseRunName(const QString& fileName)
{
    // Nothing else in the folder counts as a run, so a stray file is never
    // taken as the newest.
    static const QRegularExpression pattern(u"^(([0-9]{12})-)?(([0-9]{20})-[0-9]+)\\.journal$"_s);
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return RunName { match.captured(2).isEmpty() ? match.captured(3)
                                                 : match.captured(2) + u'-' + match.captured(3),
        match.captured(2).toLongLong(), match.captured(4).toLongLong() };
}

} // namespace

QStringList runFiles(const QString& folder)
{
    std::vector<std::pair<RunName, QString>> runs;
    for (const QString& name : fileNamesInFolder(folder)) {
        if (std::optional<RunName> run = parseRunName(name)) {
            runs.emplace_back(std::move(*run), name);
        }
    }
    // By sequence, taken under the folder's lock: the clock may have stepped
    // back between two runs. The time orders only the journals of the earlier
    // naming.
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first.sequence, a.first.startTime, a.second)
            < std::tie(b.first.sequence, b.first.startTime, b.second);
    });
    QStringList files;
    files.reserve(qsizetype(runs.size()));
    for (const auto& run : runs) {
        files << run.second;
    }
    return files;
}

QString runOfFile(const QString& fileName)
{
    const std::optional<RunName> run = parseRunName(fileName);
    return run ? run->run : QString();
}

std::optional<JournalContents> read(const QString& path, bool withPaths)
{
    const std::optional<QByteArray> bytes = readWholeFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    // Only lines that end in a newline were written whole.
    qsizetype position = 0;
    const auto nextLine = [&bytes, &position]() -> std::optional<QByteArray> {
        const qsizetype end = bytes->indexOf('\n', position);
        if (end < 0) {
            return std::nullopt;
        }
        QByteArray line = bytes->sliced(position, end - position);
        position = end + 1;
        return line;
    };
    if (nextLine() != magic) {
        return std::nullopt;
    }
    JournalContents contents;
    const qsizetype slash = path.lastIndexOf(u'/');
    if (const std::optional<RunName> run = parseRunName(path.mid(slash + 1))) {
        contents.run = run->run;
        contents.startTime = run->startTime;
    }
    while (const std::optional<QByteArray> line = nextLine()) {
        if (line->startsWith("plan ")) {
            contents.planComplete = number(line->sliced(5)) == qint64(contents.plan.size());
            break;
        }
        if (!line->startsWith("P ")) {
            break;
        }
        if (!withPaths) {
            contents.plan.emplace_back();
            continue;
        }
        std::optional<JournalPlanEntry> entry = parsePlanRecord(line->split(' '));
        if (!entry) {
            break;
        }
        contents.plan.push_back(std::move(*entry));
    }
    if (!contents.planComplete) {
        return contents;
    }
    contents.positions.assign(contents.plan.size(), JournalPosition::Unrecorded);
    // A line that makes no sense was torn by a crash or a full disk; an undo
    // may have written its records after it, on a fresh line.
    while (const std::optional<QByteArray> line = nextLine()) {
        if (!line->isEmpty()) {
            applyRecord(contents, *line);
        }
    }
    return contents;
}

} // namespace journal

std::unique_ptr<RenameJournalWriter> RenameJournalWriter::begin(
    const std::vector<JournalPlanEntry>& plan, QString* error)
{
    std::unique_ptr<RenameJournalWriter> writer(new RenameJournalWriter);
    writer->myStrFolder = journalFolderPath();
    if (const QString made = makeFolder(writer->myStrFolder); !made.isEmpty()) {
        *error = made;
        return nullptr;
    }
    writer->myLock = FolderLock::acquire(writer->myStrFolder, error);
    if (!writer->myLock) {
        return nullptr;
    }
    // The sequence orders the runs; the time is only shown.
    qint64 sequence = 1;
    const QStringList files = journal::runFiles(writer->myStrFolder);
    if (!files.isEmpty()) {
        sequence = journal::parseRunName(files.last())->sequence + 1;
    }
    const std::int64_t start = std::max<std::int64_t>(0,
        std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::system_clock::now().time_since_epoch())
            .count());
    const QString run = QStringLiteral("%1-%2-%3")
                            .arg(sequence, 12, 10, QLatin1Char('0'))
                            .arg(start, 20, 10, QLatin1Char('0'))
                            .arg(::getpid());
    writer->myStrPath = writer->myStrFolder + u'/' + run + suffix;
    writer->myFile = AppendFile::createExclusive(writer->myStrPath, error);
    if (!writer->myFile) {
        return nullptr;
    }

    // Written in pieces of about a mebibyte out of one buffer, which stays
    // in the cache: a long plan's text is never whole in memory.
    constexpr qsizetype piece = qsizetype(1) << 20;
    RecordText records(piece + 4096);
    char* head = records.room(magic.size() + 1);
    head = std::copy_n(magic.constData(), magic.size(), head);
    *head++ = '\n';
    records.wrote(head);
    bool written = true;
    for (const JournalPlanEntry& entry : plan) {
        appendPlanRecord(records, entry);
        if (records.size() >= piece) {
            written = writer->myFile->append(records.bytes());
            if (!written) {
                break;
            }
            records.clear();
        }
    }
    char* tail = std::copy_n("plan ", 5, records.room(32));
    tail = writeNumber(tail, std::int64_t(plan.size()));
    *tail++ = '\n';
    records.wrote(tail);
    if (!written || !writer->myFile->append(records.bytes()) || !writer->myFile->syncData()
        || !writer->myLock->syncFolder()) {
        *error = u"cannot write "_s + writer->myStrPath + u": "_s + writer->myFile->errorString();
        // Leave no half plan behind; the folder lock still keeps others out.
        removeFile(writer->myStrPath);
        return nullptr;
    }
    return writer;
}

RenameJournalWriter::~RenameJournalWriter() = default;

QString RenameJournalWriter::errorString() const
{
    return myFile ? myFile->errorString() : QString();
}

bool RenameJournalWriter::write(const QByteArray& record, bool synced)
{
    if (!myFile->append(record)) {
        return false;
    }
    if (synced && ++myUnsyncedRecords >= journal::temporaryRecordsPerSync) {
        myUnsyncedRecords = 0;
        return myFile->syncData();
    }
    return true;
}

bool RenameJournalWriter::recordTemporaryName(int index, const QString& temporaryPath)
{
    return write("T " + QByteArray::number(index) + ' ' + journal::escapePath(temporaryPath) + '\n', true);
}

bool RenameJournalWriter::recordPosition(int index, JournalPosition position)
{
    char kind = 'b';
    if (position == JournalPosition::AtTemporaryName) {
        kind = 't';
    } else if (position == JournalPosition::AtDestination) {
        kind = 'd';
    }
    if (kind != 'b') {
        ++myMovedRecords;
    }
    // Written once per move: built on the stack.
    char record[32] = { kind, ' ' };
    char* end = writeNumber(record + 2, std::int64_t(index));
    *end++ = '\n';
    return write(QByteArray::fromRawData(record, end - record), kind == 't');
}

bool RenameJournalWriter::finish()
{
    // Not synced: a journal that lost this marker with a power cut reads as
    // an interrupted run, which undo handles the same way, item by item.
    if (!myFile->append("complete\n")) {
        return false;
    }
    if (myMovedRecords == 0) {
        // Nothing to undo: a journal here would only hide the run before it.
        removeFile(myStrPath);
    }
    const QStringList files = journal::runFiles(myStrFolder);
    for (qsizetype i = 0; i + journal::keptRuns < files.size(); ++i) {
        removeFile(myStrFolder + u'/' + files[i]);
    }
    return true;
}

} // namespace velno

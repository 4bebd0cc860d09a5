// Path-string operations on any text: splitting a path or a name and
// joining the parts gives it back.
//
// Input: a flags byte (bit 0: read the texts as raw UTF-16, else through the
// file-name codec; bit 1: the path starts at the root), NUL, a path, NUL, a
// second text used as a component and as an extension.
#include "fuzz/FuzzSupport.h"

#include "platform/PathString.h"

#include <QStringList>

namespace {

using namespace velno;

const QString slash = QStringLiteral("/");

void checkName(const QString& name)
{
    const QString extension = pathExtension(name);
    const QString base = stringByDeletingPathExtension(name);
    if (extension.isEmpty()) {
        VELNO_FUZZ_CHECK(base == name);
    } else {
        VELNO_FUZZ_CHECK(base + QLatin1Char('.') + extension == name);
        VELNO_FUZZ_CHECK(!base.isEmpty() && !extension.contains(QLatin1Char('.')));
    }
}

void checkAnyPath(const QString& path)
{
    const QString name = lastPathComponent(path);
    VELNO_FUZZ_CHECK(name == slash || !name.contains(slash));
    VELNO_FUZZ_CHECK(name.isEmpty() == path.isEmpty());
    checkName(name);
    // The extension of a path is that of its last component.
    VELNO_FUZZ_CHECK(pathExtension(path) == pathExtension(name));
    const QString parent = stringByDeletingLastPathComponent(path);
    VELNO_FUZZ_CHECK(parent.size() <= path.size());
    // The word-at-a-time scan finds the slash a unit-at-a-time one does.
    VELNO_FUZZ_CHECK(afterLastSlash(path) == path.lastIndexOf(QLatin1Char('/')) + 1);
}

// A path with no empty component: the parts come back, and joining them
// gives the path.
void checkComponents(const QStringList& components, bool rooted)
{
    const QString root = rooted ? slash : QString();
    const QString path = root + components.join(slash);
    const QString parent = root + components.mid(0, components.size() - 1).join(slash);
    VELNO_FUZZ_CHECK(lastPathComponent(path) == components.last());
    VELNO_FUZZ_CHECK(lastPathComponent(path + slash) == components.last());
    VELNO_FUZZ_CHECK(stringByDeletingLastPathComponent(path) == parent);
    VELNO_FUZZ_CHECK(stringByAppendingPathComponent(parent, components.last()) == path);
    // Joining D with "F/x" equals joining D with F, then x.
    if (components.size() >= 2) {
        const QString head = components.first();
        const QString tail = components.mid(1).join(slash);
        VELNO_FUZZ_CHECK(stringByAppendingPathComponent(root + head, tail) == path);
        QString stepwise = root + head;
        for (qsizetype i = 1; i < components.size(); ++i) {
            stepwise = stringByAppendingPathComponent(stepwise, components[i]);
        }
        VELNO_FUZZ_CHECK(stepwise == path);
    }
}

void checkExtension(const QString& name, const QString& extension)
{
    // A non-empty name of one component and an extension with no dot: the
    // extension splits off again and leaves the name.
    if (name.isEmpty() || name.contains(slash) || extension.isEmpty() || extension.contains(slash)
        || extension.contains(QLatin1Char('.'))) {
        return;
    }
    const QString joined = stringByAppendingPathExtension(name, extension);
    VELNO_FUZZ_CHECK(joined == name + QLatin1Char('.') + extension);
    VELNO_FUZZ_CHECK(pathExtension(joined) == extension);
    VELNO_FUZZ_CHECK(stringByDeletingPathExtension(joined) == name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Fields fields(data, size);
    const std::uint8_t flags = fields.flags();
    const bool raw = flags & 1;
    const QString path = raw ? fuzz::utf16(fields.bytes()) : fields.text();
    const QString other = raw ? fuzz::utf16(fields.bytes()) : fields.text();

    checkAnyPath(path);
    checkAnyPath(other);
    const QStringList components = path.split(slash, Qt::SkipEmptyParts);
    if (!components.isEmpty()) {
        checkComponents(components, flags & 2);
    }
    checkExtension(lastPathComponent(path), other);
    checkExtension(path, other);
    return 0;
}

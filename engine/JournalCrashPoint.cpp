#include "engine/JournalingFileManager.h"

namespace velno::detail {

// Weak and alone in its file, so that a test's own definition replaces it at
// link time and the compiler never inlines this one into the caller.
__attribute__((weak)) void journalCrashPoint(JournalCrashPoint, std::int64_t) { }

} // namespace velno::detail

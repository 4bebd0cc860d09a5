#pragma once

namespace velno {

// Installs the application's localized-strings table (the ID-based
// translation embedded in the program) once per process, so that
// localizedStringForKey() finds its texts. Needs a QCoreApplication.
void installLocalizedStringsTable();

} // namespace velno

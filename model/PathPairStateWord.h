#pragma once

#include <QString>

namespace velno {

// A row's state as one short English word or two, as lists and the command
// line print it ("valid", "exists", "too long", …); states unknown here come
// as "state N".
QString pathPairStateWord(int state);

} // namespace velno

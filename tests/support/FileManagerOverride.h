#pragma once

#include "platform/FileManager.h"

namespace velno::test {

// Base of the fake file managers of the tests: while it lives, it is the
// process-wide FileManager. Override only what the fault needs and call the
// FileManager:: base for the real behaviour.
class FileManagerOverride : public FileManager
{
public:
    FileManagerOverride() { setInstance(this); }
    ~FileManagerOverride() override { setInstance(nullptr); }
    FileManagerOverride(const FileManagerOverride&) = delete;
    FileManagerOverride& operator=(const FileManagerOverride&) = delete;
};

} // namespace velno::test

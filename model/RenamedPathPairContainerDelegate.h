#pragma once

namespace velno {

// Told of the progress of a rename run, once after each pair.
class RenamedPathPairContainerDelegate
{
public:
    virtual ~RenamedPathPairContainerDelegate() = default;
    virtual void endOneRenaming() = 0;
};

} // namespace velno

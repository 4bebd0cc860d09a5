#pragma once

#include "engine/RenameStep.h"

#include <QString>

#include <optional>
#include <vector>

namespace velno {

// An ordered list of steps. The engine runs the steps that are switched on,
// each on the names the one before made (FilesRenamer::
// makeRenamedFilenamesWithRecipe); a recipe with none leaves every row its
// own name.
struct Recipe
{
    Recipe() = default;
    explicit Recipe(std::vector<RenameStep> steps)
        : steps(std::move(steps))
    { }

    std::vector<RenameStep> steps;

    // The first step whose arguments cannot run, as "step N (METHOD): what
    // is wrong"; steps switched off count too, since they can be switched
    // on. No value when every step can run.
    std::optional<QString> argumentError() const;

    friend bool operator==(const Recipe&, const Recipe&) = default;
};

} // namespace velno

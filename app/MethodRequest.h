#pragma once

#include "engine/RenameStep.h"

// The tags of the Method popup's items (the interface file lists them in its
// "itemTags") are the values of StepMethod: the panels read into a
// RenameStep and show one, and the engine runs it.

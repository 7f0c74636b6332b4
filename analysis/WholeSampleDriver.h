#pragma once
// Processing a whole loaded sample at once.
#include "engine/Engine.h"

namespace parlomat {

void ProcessWholeSample(Engine& e);

}  // namespace parlomat

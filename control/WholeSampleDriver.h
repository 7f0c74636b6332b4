#pragma once
// Processing a whole loaded sample at once: its words are found and each is recognised by the
// method the Recognition_Method setting names.
#include "engine/Engine.h"

namespace parlomat {

void ProcessWholeSample(Engine& e);

}  // namespace parlomat

#pragma once

#include "renovo/core/renovo_run.h"

namespace renovo {

// The settings of a run of the program. The installed program's are the
// compiled-in defaults (program_settings.cpp); the tests' build of the
// program defines its own.
RenovoSettings ProgramSettings();

}  // namespace renovo

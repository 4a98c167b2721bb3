#include "renovo/core/program_settings.h"

namespace renovo {

// The update host and key are fixed when the program is built; nothing in
// the environment can change which key a release must be signed with.
RenovoSettings ProgramSettings() { return RenovoSettings{}; }

}  // namespace renovo

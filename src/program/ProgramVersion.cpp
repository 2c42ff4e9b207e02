// The line every program answers --version with.
#include "program/ProgramVersion.h"

namespace banko {

std::string versionText(std::string_view program) {
    return std::string(program) + " " BANKO_VERSION " (build " BANKO_BUILD ")\n";
}

}  // namespace banko

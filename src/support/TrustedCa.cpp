#include "support/TrustedCa.h"

#include "support/ProgramSettings.h"

namespace pricorne {

std::string ExtraCaFile() { return LoadProgramSettings().settings.caFile; }

}  // namespace pricorne

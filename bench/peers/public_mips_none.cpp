// publicMipTable and publicLpTable without zsolve's model reader: no table.
#include "solvers.h"

namespace bench {

bool publicMipTable(const std::string&, int, std::ostream&) { return false; }
bool publicLpTable(const std::string&, std::ostream&) { return false; }

}  // namespace bench

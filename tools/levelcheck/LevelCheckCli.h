#pragma once
// The command line of tapfall-levelcheck: options, the report on the streams, the exit status
// (0 clean, 1 data errors, other values for a wrong command line).
#include <iosfwd>

namespace tapfall::tools {

int RunLevelCheckCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace tapfall::tools

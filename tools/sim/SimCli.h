#pragma once
// The command line of tapfall-sim.
#include <ostream>

namespace tapfall::tools {

// Parses the arguments, runs the simulation and writes the reports; returns the exit code.
int RunSimCli(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace tapfall::tools

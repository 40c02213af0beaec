/*
 * Passes arguments and standard streams to RunSimCli, whose result becomes the exit status.
 */
#include <iostream>

#include "sim/SimCli.h"

int main(int argc, char** argv) { return tapfall::tools::RunSimCli(argc, argv, std::cout, std::cerr); }

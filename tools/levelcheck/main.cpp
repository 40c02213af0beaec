/*
 * Runs the level checker's command line on the standard streams.
 */
#include <iostream>

#include "levelcheck/LevelCheckCli.h"

int main(int argc, char** argv) { return tapfall::tools::RunLevelCheckCli(argc, argv, std::cout, std::cerr); }

# Profile-guided optimisation for the balancing simulator (scripts/build-sim.sh drives it):
#   TAPFALL_PGO=GENERATE  an instrumented build that records where its runs spend their time;
#   TAPFALL_PGO=USE       a build that lays out and inlines its code from that record.
# Both must use the same build folder: the compiler finds each object's record by the object's path.
# Code the training runs never reach is optimised as usual. The game's rules and arithmetic are the
# same in every build; only the machine code's layout changes.
set(TAPFALL_PGO "" CACHE STRING "Profile-guided optimisation: empty, GENERATE or USE")
set_property(CACHE TAPFALL_PGO PROPERTY STRINGS "" GENERATE USE)
set(TAPFALL_PGO_DIR "${PROJECT_BINARY_DIR}/pgo-profile" CACHE PATH "Where the training runs' record goes")

if(TAPFALL_PGO STREQUAL "GENERATE")
  # The simulator trains with many threads at once, so the counters are updated atomically.
  add_compile_options(-fprofile-generate -fprofile-update=atomic "-fprofile-dir=${TAPFALL_PGO_DIR}")
  add_link_options(-fprofile-generate)
elseif(TAPFALL_PGO STREQUAL "USE")
  add_compile_options(-fprofile-use -fprofile-partial-training -Wno-missing-profile
                      "-fprofile-dir=${TAPFALL_PGO_DIR}")
elseif(NOT TAPFALL_PGO STREQUAL "")
  message(FATAL_ERROR "TAPFALL_PGO is '${TAPFALL_PGO}'; it must be empty, GENERATE or USE")
endif()

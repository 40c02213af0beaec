# Shared compile settings for every Tapfall target.
add_library(tapfall_options INTERFACE)
target_compile_options(tapfall_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local
  -Wnon-virtual-dtor -Wno-missing-field-initializers)
# GCC 12 reports false -Wrestrict overlaps inside std::string at -O2 and above (a known compiler fault).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(tapfall_options INTERFACE -Wno-restrict)
endif()
if(TAPFALL_WERROR)
  target_compile_options(tapfall_options INTERFACE -Werror)
endif()
if(TAPFALL_SANITIZE)
  # -O1 keeps the sanitized tests quick to build and still fast enough to run.
  target_compile_options(tapfall_options INTERFACE -O1 -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  # With the sanitizers' instrumentation GCC 12 flags std::regex and std::function internals as maybe
  # uninitialised (false positives inside libstdc++); the dev build keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(tapfall_options INTERFACE -Wno-maybe-uninitialized)
  endif()
  target_link_options(tapfall_options INTERFACE -fsanitize=address,undefined)
endif()

# tapfall_library(name SOURCES... DEPS...) : a library of one source folder.
function(tapfall_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC tapfall_options ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

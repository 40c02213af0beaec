# The simulator runs fifteen engines side by side, each building and tearing down scenes, and glibc's
# allocator makes them wait on each other; mimalloc's per-thread heaps do not. Linking it replaces
# malloc for the whole program, so the sanitizer build, whose own allocator must see every block,
# keeps the system one.
if(NOT TAPFALL_SANITIZE)
  find_package(mimalloc 2.0 REQUIRED CONFIG)
endif()

function(tapfall_use_fast_allocator target)
  if(NOT TAPFALL_SANITIZE)
    # Kept as a needed library even though no symbol is asked of it by name: it only overrides.
    target_link_libraries(${target} PRIVATE -Wl,--no-as-needed mimalloc -Wl,--as-needed)
  endif()
endfunction()

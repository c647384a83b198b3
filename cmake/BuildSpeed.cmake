# What keeps a clean build short (CI builds everything on as few as two cores) without changing
# what is built or what the tests check.

# Line tables and function names, not full debug information: backtraces, sanitizer reports and
# profiles keep file and line, and every compile and link of the optimised build moves a fraction
# of the data. A developer who inspects variables in a debugger builds the Debug type.
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")

# lld (install.sh) links the large programs several times faster than the default linker.
find_program(QUORBEL_LLD NAMES ld.lld)
if(QUORBEL_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Test code itself needs no full optimisation: the code under test keeps the build type's flags,
# and the test files, nearly half of all compile time, compile in about half the time.
function(quorbel_test_code target)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -Og)
  endif()
endfunction()

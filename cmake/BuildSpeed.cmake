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
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${QUORBEL_UNITY_TEST_BATCH_SIZE})
endfunction()

# Our targets compile their sources in batches, one compiler run per batch: every file reaches
# much the same standard library and Poco headers, and parsing those once per batch instead of
# once per file is most of a clean build's time. Each file still includes what it uses, and a
# file that cannot share a batch says why beside its SKIP_UNITY_BUILD_INCLUSION;
# QUORBEL_UNITY_BUILD=OFF checks that every file still compiles on its own.
option(QUORBEL_UNITY_BUILD "Compile our own targets' sources in batches" ON)
set(QUORBEL_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per batch in our libraries and programs")
set(QUORBEL_UNITY_TEST_BATCH_SIZE 16 CACHE STRING "Sources per batch in the test programs")

# Turns batching on for the targets created after it in the calling folder and below it, so the
# third-party targets created before it keep one unit per file.
macro(quorbel_unity_build_from_here)
  if(QUORBEL_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
    # A batch includes its files, so the compiler reads each file's anonymous-namespace test
    # fixtures as a header's and warns about every test derived from them. Only GCC has that
    # warning; clang would warn about the unknown option instead.
    add_compile_options($<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QUORBEL_UNITY_BATCH_SIZE})
  endif()
endmacro()

# Every library comes from Debian's packages (see install.sh).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Poco REQUIRED COMPONENTS Foundation Util XML JSON Net Zip)

pkg_check_modules(GLFW REQUIRED IMPORTED_TARGET glfw3)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(ZMQ REQUIRED IMPORTED_TARGET libzmq)
pkg_check_modules(ASSIMP REQUIRED IMPORTED_TARGET assimp)

# Lua 5.1, C++ build: Lua errors unwind as C++ exceptions so destructors run.
pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1-c++)

find_library(OSCPACK_LIBRARY NAMES oscpack REQUIRED)
add_library(Quorbel::oscpack UNKNOWN IMPORTED)
set_target_properties(Quorbel::oscpack PROPERTIES IMPORTED_LOCATION ${OSCPACK_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES /usr/include/oscpack)

include(Juce)

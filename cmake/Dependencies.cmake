# Every library comes from Debian's packages (see install.sh).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
# The XML parser that Poco::XML wraps; large documents are read with it directly.
find_package(EXPAT REQUIRED)
find_package(Poco REQUIRED COMPONENTS Foundation Util XML JSON Net Zip)

pkg_check_modules(GLFW REQUIRED IMPORTED_TARGET glfw3)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(ASSIMP REQUIRED IMPORTED_TARGET assimp)

# Lua 5.1, C++ build: Lua errors unwind as C++ exceptions so destructors run.
pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1-c++)

find_library(OSCPACK_LIBRARY NAMES oscpack REQUIRED)
add_library(Quorbel::oscpack UNKNOWN IMPORTED)
set_target_properties(Quorbel::oscpack PROPERTIES IMPORTED_LOCATION ${OSCPACK_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES /usr/include/oscpack)

# libzmq by hand: its pkg-config file's flags (an -isystem for Kerberos that zmq.h does not need)
# reach PkgConfig's imported target only from the second configure on, which changed every
# compile line and rebuilt half the tree after each re-configure.
find_path(ZMQ_INCLUDE_DIR zmq.h REQUIRED)
find_library(ZMQ_LIBRARY NAMES zmq REQUIRED)
add_library(Quorbel::zmq UNKNOWN IMPORTED)
set_target_properties(Quorbel::zmq PROPERTIES IMPORTED_LOCATION ${ZMQ_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${ZMQ_INCLUDE_DIR})

include(Juce)

# Fonts built into the program: Debian's font packages, and npm packages that
# cmake/fonts/fetch-fonts.sh (run by install.sh) packs into this folder.
include(EmbedFiles)
set(QUORBEL_FONT_CACHE "${PROJECT_SOURCE_DIR}/.cache/fonts" CACHE PATH "Fonts fetched by cmake/fonts/fetch-fonts.sh")
set(QUORBEL_FONT_HINT "Run ./install.sh (or cmake/fonts/fetch-fonts.sh) to fetch the fonts, and install fonts-dejavu-core and fonts-noto-cjk.")

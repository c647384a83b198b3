# JUCE from Debian's module sources, as one static library. Each module's own .cpp is its
# own translation unit: joining them into one unit fails on duplicate classes.
set(JUCE_MODULES_DIR /usr/share/juce/modules)
if(NOT EXISTS ${JUCE_MODULES_DIR}/juce_core/juce_core.cpp)
  message(FATAL_ERROR "JUCE module sources not found in ${JUCE_MODULES_DIR}; run install.sh")
endif()
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)

add_library(juce STATIC
  ${JUCE_MODULES_DIR}/juce_core/juce_core.cpp
  ${JUCE_MODULES_DIR}/juce_events/juce_events.cpp
  ${JUCE_MODULES_DIR}/juce_audio_basics/juce_audio_basics.cpp
  ${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp
  ${JUCE_MODULES_DIR}/juce_audio_formats/juce_audio_formats.cpp
  ${JUCE_MODULES_DIR}/juce_dsp/juce_dsp.cpp)
target_include_directories(juce SYSTEM PUBLIC ${JUCE_MODULES_DIR})
target_compile_definitions(juce PUBLIC
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_STANDALONE_APPLICATION=1
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_USE_CURL=1
  JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
  JUCE_ALSA=1
  JUCE_JACK=1
  JUCE_WEB_BROWSER=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_MODULE_AVAILABLE_juce_core=1
  JUCE_MODULE_AVAILABLE_juce_events=1
  JUCE_MODULE_AVAILABLE_juce_audio_basics=1
  JUCE_MODULE_AVAILABLE_juce_audio_devices=1
  JUCE_MODULE_AVAILABLE_juce_audio_formats=1
  JUCE_MODULE_AVAILABLE_juce_dsp=1
  # Debian's module sources ship without the bundled FLAC and Ogg Vorbis codecs.
  JUCE_USE_FLAC=0
  JUCE_USE_OGGVORBIS=0
  $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
  $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)
target_compile_options(juce PRIVATE -w)
target_include_directories(juce PRIVATE ${CURL_INCLUDE_DIRS})
target_link_libraries(juce PUBLIC PkgConfig::ALSA Threads::Threads ${CMAKE_DL_LIBS} rt ZLIB::ZLIB)

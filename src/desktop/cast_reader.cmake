# The screen-cast streams' reader (libpipewire, no Qt): a library of its own so that
# its tests need nothing else of the shell; the shell carries it to its users.
add_library(zentik_cast_reader STATIC ${CMAKE_CURRENT_LIST_DIR}/pipewire_capture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pipewire_capture.h)
target_link_libraries(zentik_cast_reader PUBLIC zentik_logic PRIVATE PkgConfig::PIPEWIRE)
target_link_libraries(zentik_shell PUBLIC zentik_cast_reader)

# The colour picker's screen pixel reader (QtGui + Xlib, no widgets). It is a
# library of its own so that its tests and benchmark need nothing else of the
# shell; the shell carries it to every user of zentik_shell.
add_library(zentik_screen_reader STATIC ${CMAKE_CURRENT_LIST_DIR}/x11_screen_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_screen_reader.h)
target_link_libraries(zentik_screen_reader PUBLIC zentik_logic Qt6::Gui X11::X11)
target_link_libraries(zentik_shell PUBLIC zentik_screen_reader)

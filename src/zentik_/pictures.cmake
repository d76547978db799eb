# The program's pictures (XPM text in pictures/, compiled in), part of the shell.
target_sources(zentik_shell PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pictures.cpp)

# zentik_add_subfolders([EXCEPT name...])
# Adds every folder beside the calling CMakeLists.txt that has a CMakeLists.txt of its own,
# so a new test, benchmark or tool folder takes part without being listed anywhere.
function(zentik_add_subfolders)
  cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
  file(GLOB _entries LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(_folder IN LISTS _entries)
    if(NOT _folder IN_LIST ARG_EXCEPT AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_folder}/CMakeLists.txt)
      add_subdirectory(${_folder})
    endif()
  endforeach()
endfunction()

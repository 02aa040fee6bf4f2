# Build conventions of the suite.
#
# Every folder of the layout is added by norvo_add_area: a folder with a CMakeLists.txt is added
# as it is; a folder without one is searched for sub-folders that have one. Library folders call
# norvo_library, which takes every source below the folder, so adding a file needs no build edit.
# All includes are written from the repository root: #include "platform/base/Encoding.h".

set(NORVO_ALL_LIBRARIES "" CACHE INTERNAL "")

function(norvo_add_area dir)
  if(NOT IS_DIRECTORY ${dir})
    return()
  endif()
  if(EXISTS ${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true ${dir}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child})
      norvo_add_area(${child})
    endif()
  endforeach()
endfunction()

# norvo_library(name [SHARED] [EXCLUDE glob...] [LIBS lib...])
# A library of every .cpp below the current folder (main.cpp files and EXCLUDE globs left out).
function(norvo_library name)
  cmake_parse_arguments(ARG "SHARED" "" "EXCLUDE;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  foreach(pattern ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  else()
    if(ARG_SHARED)
      add_library(${name} SHARED ${sources})
    else()
      add_library(${name} STATIC ${sources})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
  set(NORVO_ALL_LIBRARIES ${NORVO_ALL_LIBRARIES} ${name} CACHE INTERNAL "")
endfunction()

# norvo_program(name OUTPUT_DIR dir SOURCES ... LIBS ...)
function(norvo_program name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(ARG_OUTPUT_DIR)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIR})
  endif()
endfunction()

# norvo_stage_tree(target source_dir dest_dir): copies a folder of readable data into a program folder.
function(norvo_stage_tree target src dest)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${src}/*)
  set(outputs "")
  foreach(f ${files})
    file(RELATIVE_PATH rel ${src} ${f})
    set(out ${dest}/${rel})
    add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${out} DEPENDS ${f} VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${target} DEPENDS ${outputs})
  add_dependencies(stage ${target})
endfunction()

# norvo_embed_pictures(target resource_name description prefix): paints the pictures of a
# readable description (tools/pictures) at build time and builds them into the target as Qt
# resources under ":/<prefix>/<file name>".
function(norvo_embed_pictures target resource description prefix)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${description})
  file(STRINGS ${description} picture_lines REGEX "^picture ")
  set(picture_dir ${CMAKE_CURRENT_BINARY_DIR}/${resource})
  set(picture_files "")
  foreach(line ${picture_lines})
    string(REGEX REPLACE "^picture +([^ ]+).*" "\\1" name "${line}")
    list(APPEND picture_files ${picture_dir}/${name})
  endforeach()
  add_custom_command(OUTPUT ${picture_files}
    COMMAND norvo_pictures ${description} ${picture_dir}
    DEPENDS norvo_pictures ${description}
    COMMENT "Painting the pictures of ${description}"
    VERBATIM)
  qt_add_resources(${target} ${resource} PREFIX "/${prefix}" BASE ${picture_dir} FILES ${picture_files})
endfunction()

# The core's libraries: one a folder, each linked to the folders below it
# only. A library sees its own folder and those it links through an include
# root of its own in the build tree, so `#include "writers/formats.h"` from
# the table layer does not build.
set(XP_CORE_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../src/core)

# Bottom up: a folder, then the folders it builds on.
set(XP_CORE_LAYERS
  "limits"
  "texts"
  "formula:texts limits"
  "table:formula texts limits"
  "import:texts limits"
  "writers:table texts limits"
  "advice:writers table limits"
  "migrate:writers table texts limits"
  "design:table formula texts limits")

# Big numbers come from Boost.Multiprecision, header-only. Only its folder is
# put on the include path: the cross builds must not see the host's libc.
function(xp_boost_root out)
  find_path(XP_BOOST_INCLUDE boost/multiprecision/cpp_int.hpp
    PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(dir ${CMAKE_BINARY_DIR}/boost-include)
  file(MAKE_DIRECTORY ${dir})
  if(NOT EXISTS ${dir}/boost)
    file(CREATE_LINK ${XP_BOOST_INCLUDE}/boost ${dir}/boost SYMBOLIC)
  endif()
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

# Defines xp_<folder><suffix> for every folder and xpcore<suffix> for them
# all. FLAGS go to every compile and link of them (a sanitized or fuzzing
# build of the same libraries).
function(xp_core_libraries)
  cmake_parse_arguments(PARSE_ARGV 0 XP "" "SUFFIX" "FLAGS")
  xp_boost_root(boost)
  add_library(xpcore${XP_SUFFIX} INTERFACE)
  foreach(layer IN LISTS XP_CORE_LAYERS)
    string(REPLACE ":" ";" parts "${layer}")
    list(GET parts 0 folder)
    set(below "")
    list(LENGTH parts n)
    if(n GREATER 1)
      list(GET parts 1 below)
      separate_arguments(below UNIX_COMMAND "${below}")
    endif()

    set(root ${CMAKE_BINARY_DIR}/core-include/${folder})
    file(MAKE_DIRECTORY ${root})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${XP_CORE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()

    set(lib xp_${folder}${XP_SUFFIX})
    file(GLOB sources CONFIGURE_DEPENDS ${XP_CORE_SOURCE_DIR}/${folder}/*.cpp)
    if(sources)
      add_library(${lib} STATIC ${sources})
      set(scope PUBLIC)
      target_compile_options(${lib} PRIVATE ${XP_FLAGS})
    else()
      add_library(${lib} INTERFACE)
      set(scope INTERFACE)
    endif()
    target_include_directories(${lib} ${scope} ${root})
    target_include_directories(${lib} SYSTEM ${scope} ${boost})
    foreach(dep IN LISTS below)
      target_link_libraries(${lib} ${scope} xp_${dep}${XP_SUFFIX})
    endforeach()
    target_link_libraries(xpcore${XP_SUFFIX} INTERFACE ${lib})
  endforeach()
  target_link_options(xpcore${XP_SUFFIX} INTERFACE ${XP_FLAGS})
endfunction()

# SPDX-License-Identifier: GPL-2.0-or-later
# qm_warnings(target [STRICT]): the project's warning set; STRICT adds the
# conversion warnings that the chip and the engine are held to.
function(qm_warnings target)
  cmake_parse_arguments(ARG "STRICT" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  if(ARG_STRICT)
    target_compile_options(${target} PRIVATE -Wconversion -Wsign-conversion)
  endif()
  if(QM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# qm_library(name STRICT? SOURCES ... LINKS ...): one library per source folder.
function(qm_library name)
  cmake_parse_arguments(ARG "STRICT" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  if(ARG_STRICT)
    qm_warnings(${name} STRICT)
  else()
    qm_warnings(${name})
  endif()
endfunction()

# qm_test(name SOURCES ... LINKS ... LABELS ... PROPERTIES ...): a GoogleTest
# executable registered with ctest; PROPERTIES are more test properties, as
# name value pairs (FIXTURES_REQUIRED x).
function(qm_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest_main GTest::gmock)
  qm_warnings(${name})
  # gtest_discover_tests flattens list values, so each variable goes in a
  # property of its own; and an empty LABELS value would vanish and make the
  # next keyword the label.
  set(properties ENVIRONMENT "QM_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                 ENVIRONMENT_MODIFICATION "QM_BINARY_DIR=set:${PROJECT_BINARY_DIR}")
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  list(APPEND properties ${ARG_PROPERTIES})
  # Every test also carries the name of its folder as a label (ctest -L
  # patterns), through the folder's property, which joins the tests' own.
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  get_property(folder_labels DIRECTORY PROPERTY LABELS)
  if(NOT folder IN_LIST folder_labels)
    set_property(DIRECTORY APPEND PROPERTY LABELS ${folder})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# qm_add_subfolders(root dir...): adds each listed folder that has a CMakeLists.txt.
macro(qm_add_subfolders root)
  foreach(dir ${ARGN})
    if(EXISTS ${root}/${dir}/CMakeLists.txt)
      add_subdirectory(${root}/${dir})
    endif()
  endforeach()
endmacro()

# qm_add_all_subfolders(root): every folder under root that has a CMakeLists.txt.
macro(qm_add_all_subfolders root)
  file(GLOB _qm_children LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
  list(SORT _qm_children)
  foreach(dir ${_qm_children})
    if(IS_DIRECTORY ${root}/${dir} AND EXISTS ${root}/${dir}/CMakeLists.txt)
      add_subdirectory(${root}/${dir})
    endif()
  endforeach()
endmacro()

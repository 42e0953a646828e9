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

# qm_test(name SOURCES ... LINKS ...): a GoogleTest executable registered with ctest.
function(qm_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest_main GTest::gmock)
  qm_warnings(${name})
  # An empty LABELS value would swallow the ENVIRONMENT keyword after it.
  # ENVIRONMENT stays last: the test discovery splits its list at the ";", and
  # only QM_SOURCE_DIR reaches the tests (the second entry is lost).
  set(_qm_test_properties)
  if(ARG_LABELS)
    list(APPEND _qm_test_properties LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${_qm_test_properties}
                       ENVIRONMENT "QM_SOURCE_DIR=${PROJECT_SOURCE_DIR};QM_BINARY_DIR=${PROJECT_BINARY_DIR}")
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

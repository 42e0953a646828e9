# SPDX-License-Identifier: GPL-2.0-or-later
# Writes OUT, a header with the number of lines of the program's source text
# (the .cc and .h files of FOLDERS, "|"-separated, under SOURCE_DIR) and the
# name and version of the compiler. The file is rewritten only when it
# changes, so that a count that stays the same rebuilds nothing.
string(REPLACE "|" ";" folders "${FOLDERS}")
set(lines 0)
foreach(dir ${folders})
  file(GLOB_RECURSE files ${SOURCE_DIR}/${dir}/*.cc ${SOURCE_DIR}/${dir}/*.h)
  foreach(f ${files})
    file(READ ${f} text)
    string(LENGTH "${text}" with)
    string(REPLACE "\n" "" text "${text}")
    string(LENGTH "${text}" without)
    math(EXPR lines "${lines} + ${with} - ${without}")
  endforeach()
endforeach()
set(content "// Generated at build time by patterns/count_source_lines.cmake.
#pragma once
#define QM_SOURCE_LINES_TEXT \"${lines}\"
#define QM_COMPILER_TEXT \"${COMPILER}\"
")
file(WRITE ${OUT}.new "${content}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)

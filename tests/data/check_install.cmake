# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the build under SCRATCH (as DESTDIR) and checks that each file is
# where the program, man and the desktop look: the executable in BINDIR,
# ST.BNK and the demo song DEMO.QVM in the data directory compiled into the
# program (DATADIR), the compressed page in MANDIR, the desktop entry, its
# icons and metainfo under SHAREDIR, the copyright and changelog in DOCDIR.
file(REMOVE_RECURSE ${SCRATCH})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${SCRATCH} ${CMAKE_COMMAND} --install ${BUILD_DIR}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()
set(id org.quavermill.Quavermill)
foreach(file ${BINDIR}/quavermill ${DATADIR}/ST.BNK ${DATADIR}/DEMO.QVM ${MANDIR}/quavermill.1.gz
             ${SHAREDIR}/applications/${id}.desktop ${SHAREDIR}/metainfo/${id}.metainfo.xml
             ${SHAREDIR}/icons/hicolor/scalable/apps/${id}.svg
             ${SHAREDIR}/icons/hicolor/256x256/apps/${id}.png
             ${DOCDIR}/copyright ${DOCDIR}/changelog.gz)
  if(NOT EXISTS ${SCRATCH}${file})
    message(FATAL_ERROR "not installed: ${file}\n${output}")
  endif()
endforeach()
file(SIZE ${SCRATCH}${DATADIR}/ST.BNK bank_size)
if(NOT bank_size EQUAL 4000)
  message(FATAL_ERROR "the installed ST.BNK has ${bank_size} bytes, not 4000")
endif()
# The installed song is the one the build wrote, which the tests check.
file(SHA256 ${SCRATCH}${DATADIR}/DEMO.QVM installed_demo)
file(SHA256 ${BUILD_DIR}/DEMO.QVM built_demo)
if(NOT installed_demo STREQUAL built_demo)
  message(FATAL_ERROR "the installed DEMO.QVM is not the one built in ${BUILD_DIR}")
endif()
file(REMOVE_RECURSE ${SCRATCH})

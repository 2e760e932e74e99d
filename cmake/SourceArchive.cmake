# SPDX-License-Identifier: MIT
# Makes the source archive from what is committed (git archive of HEAD), so
# that nothing untracked or ignored, and no uncommitted change, goes in.
#   cmake -DGIT=git -DSOURCE_DIR=. -DOUTPUT=dir/name-1.0.tar.xz -DPREFIX=name-1.0 -P SourceArchive.cmake
execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --is-inside-work-tree
                OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SOURCE_DIR} is not a git checkout: the source archive is made from what is committed")
endif()
execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
                OUTPUT_VARIABLE changes)
if(NOT changes STREQUAL "")
  message(WARNING "The source archive holds the last commit; these uncommitted changes are left out:\n${changes}")
endif()
get_filename_component(directory "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${directory}")
# xz of git archive's tar (whose times are the commit's), so that the same
# commit always gives the same archive.
execute_process(
  COMMAND "${GIT}" -C "${SOURCE_DIR}" -c "tar.tar.xz.command=xz -c -T1" archive --format=tar.xz
          "--prefix=${PREFIX}/" -o "${OUTPUT}" HEAD
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "git archive failed")
endif()
message(STATUS "Source archive: ${OUTPUT}")

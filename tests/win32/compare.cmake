# Runs the cross-target results check:
#   cmake -DNATIVE=<native program> -DWINDOWS=<Windows program>
#         -DEMULATOR=<command running a Windows program, items split by |>
#         -DOUT=<folder for the two outputs> [-DNAME=<output name>]
#         [-DTAG=win32|win64] [-DOTHERS=<outputs of other targets, split by |>]
#         -P compare.cmake
# Both programs print the same models' results, counters and bit patterns;
# the test passes when the outputs are byte-identical, and identical to each
# of the other targets' outputs as well (a file that OTHERS names must exist).
# The outputs are OUT/NAME-native.txt and OUT/NAME-TAG.txt (NAME: crosscheck).
cmake_minimum_required(VERSION 3.25)
if(NOT NAME)
  set(NAME crosscheck)
endif()
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" others "${OTHERS}")
if(NOT TAG)
  set(TAG win32)
endif()
execute_process(COMMAND ${NATIVE} OUTPUT_FILE ${OUT}/${NAME}-native.txt
  RESULT_VARIABLE native_rc)
execute_process(COMMAND ${emulator} ${WINDOWS} OUTPUT_FILE ${OUT}/${NAME}-${TAG}.txt
  RESULT_VARIABLE win32_rc)
if(NOT native_rc EQUAL 0 OR NOT win32_rc EQUAL 0)
  message(FATAL_ERROR "${NAME} failed to run: native ${native_rc}, ${TAG} ${win32_rc}")
endif()
file(STRINGS ${OUT}/${NAME}-native.txt native)
file(STRINGS ${OUT}/${NAME}-${TAG}.txt win32)
list(LENGTH native native_count)
list(LENGTH win32 win32_count)
if(native_count EQUAL 0)
  message(FATAL_ERROR "${NAME} printed nothing")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
  ${OUT}/${NAME}-native.txt ${OUT}/${NAME}-${TAG}.txt RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  # Name the first lines that differ.
  set(shown 0)
  math(EXPR last "${native_count} - 1")
  foreach(i RANGE ${last})
    if(i GREATER_EQUAL win32_count)
      break()
    endif()
    list(GET native ${i} a)
    list(GET win32 ${i} b)
    if(NOT a STREQUAL b)
      math(EXPR number "${i} + 1")
      message("line ${number}:\n  native: ${a}\n  ${TAG}:  ${b}")
      math(EXPR shown "${shown} + 1")
      if(shown EQUAL 5)
        break()
      endif()
    endif()
  endforeach()
  message(FATAL_ERROR "outputs differ (${native_count} native lines, ${win32_count} ${TAG} lines): "
    "${OUT}/${NAME}-native.txt ${OUT}/${NAME}-${TAG}.txt")
endif()
foreach(other IN LISTS others)
  if(NOT EXISTS "${other}")
    message(FATAL_ERROR "no output of the other target: ${other}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
    ${OUT}/crosscheck-native.txt "${other}" RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "outputs differ: ${OUT}/crosscheck-native.txt ${other}")
  endif()
  message(STATUS "identical to ${other}")
endforeach()
message(STATUS "${native_count} lines identical")

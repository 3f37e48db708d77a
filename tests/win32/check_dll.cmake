# Reads the export and import tables of zsolver.dll with objdump -p:
#   cmake -DOBJDUMP=<i686-w64-mingw32-objdump> -DDLL=<zsolver.dll>
#         -DHEADER=<zsolver/zsolver.h> -DHELPERS=<cmake/flat_functions.cmake>
#         -P check_dll.cmake
# Passes when every C function of the header (the 25 flat functions, the
# reports, the version, the search readers, the failure reason) is exported
# under its plain name, every other export is a member of ZSolverSystem (the
# exported class, its public members all present), and every imported DLL is
# a Windows system DLL
# (no MinGW runtime: libstdc++, libgcc, libwinpthread are linked statically).
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump -p ${DLL} failed")
endif()
string(REPLACE ";" "\\;" dump "${dump}")
string(REPLACE "\n" ";" lines "${dump}")

include(${HELPERS})
zsolver_flat_functions(${HEADER} flat)
# Public members of the class, as they appear in the mangled names.
set(members SetMatrixA SetMatrixB SetMatrixC SetRelations SetIntegerVariables
  SetBinaryVariables SetUpperBound SetLowerBound SetObjectiveConstaint
  ResetBaseModel GetOriginMatrixA GetOriginMatrixB GetOriginMatrixC
  SetupProblem NextStep GetLastResult GetIteration GetSubproblemCount
  GetSubIteration GetTotalTime GetOptimalValue IsRunning Stop GetSolution
  GetSensitivityReportData GetLimitReportData
  HasIncumbent GetIncumbentValue GetIncumbent GetBestBound GetRelativeGap
  GetOpenNodeCount GetFailureReason SetEngine GetEngine)
# System DLLs a static MinGW build may import; compared case-insensitively.
set(system_dlls kernel32.dll msvcrt.dll user32.dll advapi32.dll ntdll.dll
  shell32.dll ole32.dll oleaut32.dll ws2_32.dll bcrypt.dll ucrtbase.dll)

set(exports "")
set(imports "")
set(in_exports FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(in_exports TRUE)
  elseif(in_exports AND line MATCHES "^[ \t]+\\[ *[0-9]+\\] (.+)$")
    list(APPEND exports "${CMAKE_MATCH_1}")
  elseif(in_exports)
    set(in_exports FALSE)
  endif()
  if(line MATCHES "^[ \t]*DLL Name: (.+)$")
    list(APPEND imports "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(errors "")
foreach(name IN LISTS flat)
  if(NOT name IN_LIST exports)
    list(APPEND errors "not exported under its plain name: ${name}")
  endif()
endforeach()
foreach(name IN LISTS exports)
  if(name IN_LIST flat)
    continue()
  endif()
  if(NOT name MATCHES "^_ZN(K)?13ZSolverSystem")
    list(APPEND errors "unexpected export: ${name}")
  endif()
endforeach()
foreach(member IN LISTS members)
  string(LENGTH "${member}" len)
  if(NOT exports MATCHES "_ZNK?13ZSolverSystem${len}${member}E")
    list(APPEND errors "class member not exported: ZSolverSystem::${member}")
  endif()
endforeach()
foreach(special C1Ev D1Ev C1ERKS_ aSERKS_)
  if(NOT "_ZN13ZSolverSystem${special}" IN_LIST exports)
    list(APPEND errors "class member not exported: _ZN13ZSolverSystem${special}")
  endif()
endforeach()
if(imports STREQUAL "")
  list(APPEND errors "no import table found")
endif()
foreach(dll IN LISTS imports)
  string(TOLOWER "${dll}" lower)
  if(NOT lower IN_LIST system_dlls AND NOT lower MATCHES "^api-ms-win-")
    list(APPEND errors "imports a DLL that is not a system DLL: ${dll}")
  endif()
endforeach()

list(LENGTH exports export_count)
message(STATUS "imports: ${imports}")
list(LENGTH flat flat_count)
message(STATUS "${export_count} exports, ${flat_count} of them C functions")
if(errors)
  string(REPLACE ";" "\n  " text "${errors}")
  message(FATAL_ERROR "zsolver.dll:\n  ${text}")
endif()

# Rewrites the import library of a MinGW DLL linked with --kill-at.
#
#   cmake -DDEF_IN=<def written by ld --output-def> -DDEF_OUT=<def to write>
#         -DDLLTOOL=<dlltool> -DDLL_NAME=<name.dll> -DIMPLIB=<lib.dll.a>
#         -P mingw-implib.cmake
#
# --kill-at makes ld export the stdcall functions as plain names (Foo, not
# Foo@4), as a host expects from GetProcAddress, but it also strips the
# decoration from the symbols of the import library ld writes: a MinGW client
# compiled with the __stdcall declarations references _Foo@4 and would not
# link. The definitions ld writes list such an export as "Foo = Foo@4";
# dlltool -k turns "Foo@4" into an import of Foo under the symbol _Foo@4.
foreach(var DEF_IN DEF_OUT DLLTOOL DLL_NAME IMPLIB)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "mingw-implib.cmake: ${var} not set")
  endif()
endforeach()
file(STRINGS "${DEF_IN}" lines)
set(out "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " BASE=0x[0-9A-Fa-f]+" "" line "${line}")
  string(REGEX REPLACE "^([ \t]+)([A-Za-z_][A-Za-z0-9_]*) = ([A-Za-z_][A-Za-z0-9_]*@[0-9]+)" "\\1\\3" line "${line}")
  string(APPEND out "${line}\n")
endforeach()
file(WRITE "${DEF_OUT}" "${out}")
execute_process(
  COMMAND "${DLLTOOL}" -k -d "${DEF_OUT}" -D "${DLL_NAME}" -l "${IMPLIB}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dlltool failed (${rc})")
endif()

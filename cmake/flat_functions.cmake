# zsolver_flat_functions(HEADER OUT_VAR): the names of the C functions that
# <zsolver/zsolver.h> declares (every ZSOLVER_API declaration), for the
# export checks of the shared library and of the Windows DLL.
function(zsolver_flat_functions header out)
  file(READ ${header} text)
  string(REGEX MATCHALL "ZSOLVER_(STDCALL|CDECL)[ \t\r\n]+[A-Za-z_][A-Za-z0-9_]*[ \t\r\n]*\\("
         decls "${text}")
  set(names "")
  foreach(decl IN LISTS decls)
    string(REGEX REPLACE "^ZSOLVER_(STDCALL|CDECL)[ \t\r\n]+([A-Za-z0-9_]+).*$" "\\2" name "${decl}")
    list(APPEND names ${name})
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

/* Export and calling-convention macros shared by the C++ and the C headers.
 *
 * ZSOLVER_API marks what the library exports: the class ZSolverSystem and the
 * flat functions. Everything else is hidden (the library is built with hidden
 * default visibility). ZSOLVER_BUILDING is defined only while the library
 * itself is compiled.
 *
 * ZSOLVER_STDCALL and ZSOLVER_CDECL name the calling convention of each flat
 * function. On 32-bit Windows they are __stdcall (callee pops) and __cdecl
 * (caller pops); everywhere else a platform has one C convention and both
 * expand to nothing. They go on every declaration; the build never switches
 * the default convention. */
#ifndef ZSOLVER_ZSOLVER_EXPORT_H
#define ZSOLVER_ZSOLVER_EXPORT_H

#if defined(_WIN32)
#if defined(ZSOLVER_BUILDING)
#define ZSOLVER_API __declspec(dllexport)
#elif defined(ZSOLVER_STATIC)
#define ZSOLVER_API
#else
#define ZSOLVER_API __declspec(dllimport)
#endif
#else
#define ZSOLVER_API __attribute__((visibility("default")))
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define ZSOLVER_STDCALL __stdcall
#define ZSOLVER_CDECL __cdecl
#else
#define ZSOLVER_STDCALL
#define ZSOLVER_CDECL
#endif

#endif /* ZSOLVER_ZSOLVER_EXPORT_H */

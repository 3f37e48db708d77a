# The installed package as an embedding developer meets it: cmake --install
# of the native build into a fresh prefix, which is then moved elsewhere (an
# install must not depend on where it was made); there zsolve runs, the
# shared library exports only the class's members and the C functions,
# pkg-config answers, and the examples are built with CMake and with
# pkg-config and run. The C, C++ and Python hosts must print the same
# lines, and the README's C example must build and print its optimum. Under
# a minute after step 10's build.
source "$(dirname "$0")/../lib.sh"
need_packages "${BASE_PACKAGES[@]}" pkg-config python3
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j "$JOBS"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$ROOT/build" --prefix "$tmp/first" >/dev/null
mv "$tmp/first" "$tmp/prefix"
prefix="$tmp/prefix"
unset LD_LIBRARY_PATH

fail() { echo "45-install: $*"; exit 1; }

"$prefix/bin/zsolve" --version || fail "the installed zsolve does not start"
"$prefix/bin/zsolve" >"$tmp/zsolve.txt" || fail "the installed zsolve failed on its example"
grep -qF "Objective:   3155  (maximise)" "$tmp/zsolve.txt" || fail "wrong answer from the installed zsolve"

lib=$(ls "$prefix"/lib*/libzsolver.so.0 2>/dev/null | head -n 1)
[ -n "$lib" ] || fail "no libzsolver.so.0 under $prefix"
cmake -DNM=nm -DLIB="$lib" -DHEADER="$prefix/include/zsolver/zsolver.h" \
  -DHELPERS="$ROOT/cmake/flat_functions.cmake" -P "$ROOT/tests/interface/check_exports.cmake"

export PKG_CONFIG_PATH="$(dirname "$lib")/pkgconfig"
flags=$(pkg-config --cflags --libs zsolver) || fail "pkg-config does not know zsolver"
echo "pkg-config: $flags (version $(pkg-config --modversion zsolver))"
libdir=$(pkg-config --variable=libdir zsolver)

# CMake consumer.
cmake -S "$ROOT/examples" -B "$tmp/cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$tmp/cmake" >/dev/null || fail "the examples do not build with CMake"
# pkg-config.
cc -std=c99 -Wall -Wextra -Wpedantic -Werror "$ROOT/examples/c_host.c" $flags \
  -Wl,-rpath,"$libdir" -o "$tmp/c_host" || fail "c_host does not build with pkg-config"
c++ -std=c++17 -Wall -Wextra -Werror "$ROOT/examples/cpp_host.cpp" $flags \
  -Wl,-rpath,"$libdir" -o "$tmp/cpp_host" || fail "cpp_host does not build with pkg-config"

"$tmp/cmake/c_host" >"$tmp/c.txt" || fail "c_host (CMake) failed"
"$tmp/cmake/cpp_host" >"$tmp/cpp.txt" || fail "cpp_host (CMake) failed"
"$tmp/c_host" >"$tmp/c-pc.txt" || fail "c_host (pkg-config) failed"
"$tmp/cpp_host" >"$tmp/cpp-pc.txt" || fail "cpp_host (pkg-config) failed"
/usr/bin/python3 "$ROOT/examples/python_host.py" "$libdir/libzsolver.so.0" >"$tmp/py.txt" \
  || fail "python_host.py failed"
grep -qx "result 1 Optimal" "$tmp/c.txt" || { cat "$tmp/c.txt"; fail "c_host: not optimal"; }
grep -qx "zsolver $(pkg-config --modversion zsolver)" "$tmp/c.txt" || fail "c_host: wrong version"
for f in cpp c-pc cpp-pc py; do
  cmp -s "$tmp/c.txt" "$tmp/$f.txt" || { diff "$tmp/c.txt" "$tmp/$f.txt"; fail "$f differs from c_host"; }
done
echo "examples: 5 runs, $(wc -l <"$tmp/c.txt") identical lines each"

# The README's C example, as a program: it must build against the install
# and print the optimum it promises.
/usr/bin/python3 - "$ROOT/README.md" "$tmp/readme.c" <<'PY'
import sys
text = open(sys.argv[1]).read()
start = text.index("```c\n") + 5
body = text[start:text.index("```", start)]
include = "#include <zsolver/zsolver.h>\n"
body = body.replace(include, "").replace(
    "double best = GetOptimalValue(h);",
    'double best = GetOptimalValue(h);\n  printf("%g %g %g\\n", x[0], x[1], best);', 1)
open(sys.argv[2], "w").write("#include <stdio.h>\n" + include +
                             "int main(void) {\n" + body + "  return 0;\n}\n")
PY
cc -std=c99 -Wall -Wextra -Werror "$tmp/readme.c" $flags -Wl,-rpath,"$libdir" -o "$tmp/readme" \
  || fail "the README's C example does not build"
[ "$("$tmp/readme")" = "3 1.5 21" ] || fail "the README's C example does not print 3 1.5 21"
echo "README example: 3 1.5 21"

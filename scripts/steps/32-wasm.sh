# The library in WebAssembly (Debian's emscripten): builds zsolver.wasm and
# its loader into hosts/js/dist, runs the package's Node tests (the worked
# examples, the settings blocks, stepping and Stop, the reports, and the
# cross-target models through the JavaScript module), and the cross-target
# check program under Node; both must print byte for byte what the native
# library prints, and the same as the Windows DLLs when steps 30 and 31 have
# left their outputs. About 1 minute on 2 cores.
source "$(dirname "$0")/../lib.sh"
need_packages "${BASE_PACKAGES[@]}" emscripten glpk-utils  # glpsol: the seeded models' oracle

# Emscripten's optimiser needs Debian's acorn, which a Node from outside
# Debian does not look for.
export NODE_PATH=/usr/share/nodejs
build="$ROOT/build-wasm"
emcmake cmake -S "$ROOT/hosts/js" -B "$build" -DCMAKE_BUILD_TYPE=Release -Wno-dev >/dev/null
cmake --build "$build" -j "$JOBS"

# Nothing in the WebAssembly may fuse a multiply and an add, and nothing may
# use relaxed SIMD, whose results differ between machines.
wasm-dis "$ROOT/hosts/js/dist/zsolver.wasm" -o "$build/zsolver.wat"
if grep -qiE 'fma|relaxed' "$build/zsolver.wat"; then
  echo "zsolver.wasm holds fused or relaxed operations:" >&2
  grep -iE 'fma|relaxed' "$build/zsolver.wat" | head >&2
  exit 1
fi

# The native output to compare with: the same program against the Linux
# library.
cmake -S "$ROOT" -B "$build/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build/native" -j "$JOBS" --target zsolver_crosscheck
native="$build/crosscheck-native.txt"
"$build/native/tests/win32/zsolver_crosscheck" >"$native"
node "$build/crosscheck.js" >"$build/crosscheck-wasm.txt"
for other in "$build/crosscheck-wasm.txt" \
  "$ROOT/build-win32/tests/win32/crosscheck-win32.txt" \
  "$ROOT/build-win64/tests/win32/crosscheck-win64.txt"; do
  [ -f "$other" ] || continue
  cmp "$native" "$other"
  echo "identical to the native output: $other ($(wc -l <"$other") lines)"
done

# The Node tests need no npm packages.
cd "$ROOT/hosts/js"
ZSOLVER_CROSSCHECK_NATIVE="$native" timeout -k 10 300 node --test test/*.test.mjs

# The demo page (hosts/js/demo) in Debian's headless Chromium, driven by
# puppeteer-core from the package's lockfile (no browser is downloaded):
# it loads, solves the product mix and an integer model in its worker, Stop
# ends a long integer search and shows the best solution found, the focus
# stays put and axe-core finds no violation. Then the package as a user gets
# it: npm pack's tarball installed into a scratch project and used from
# Node, tsc --strict on a consumer, and a page bundled with esbuild solving
# in Chromium. Needs step 32's hosts/js/dist. About 15 s, plus the package
# installation on a fresh machine.
source "$(dirname "$0")/../lib.sh"
need_packages chromium nodejs
# npm comes with the installed Node where that is not Debian's; Debian's own
# nodejs needs its npm package beside it.
command -v npm >/dev/null || need_packages npm
if [ ! -f "$ROOT/hosts/js/dist/zsolver.wasm" ]; then
  echo "hosts/js/dist/zsolver.wasm is missing: run scripts/steps/32-wasm.sh first" >&2
  exit 1
fi
cd "$ROOT/hosts/js"
npm ci --ignore-scripts --no-audit --no-fund >/dev/null
mkdir -p "$ROOT/build-wasm"
ZSOLVER_DEMO_SCREENSHOT="$ROOT/build-wasm/demo.png" timeout -k 10 300 node --test test-browser/*.test.mjs

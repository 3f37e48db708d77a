#!/usr/bin/env bash
# The benchmarks in one command: installs the peer solvers and Google
# Benchmark, builds in Release (build-bench/), runs zsolver_bench (zsolver
# side by side with GLPK, lp_solve, CLP and CBC) and zsolver_kernel_bench
# (one simplex pass against a memory sweep), prints the Markdown tables and
# writes them, with the date, the commit and the machine, into the results
# block of docs/benchmark.md. Takes a few minutes.
#
#   bash scripts/bench.sh [--quick] [--public] [--large]
#
# --quick: small models only and a short kernel run; prints, leaves
# docs/benchmark.md alone. --public: also the public MIPs of
# ../shared/data/mip beside the repository, zsolver alone with 120 s each
# (up to half an hour more). --large: also the dense 2000 x 2000 product mix
# and diet, revised engine against GLPK (about two minutes). The public LPs
# of tests/data/lp are always timed with both engines and GLPK. Exit status 1 when a solver failed or the optima
# disagree (docs/benchmark.md is then left alone too).
source "$(dirname "$0")/lib.sh"

quick=0
public=0
large=0
for arg in "$@"; do
  case "$arg" in
    --quick) quick=1 ;;
    --public) public=1 ;;
    --large) large=1 ;;
    *) echo "usage: bash scripts/bench.sh [--quick] [--public] [--large]" >&2; exit 2 ;;
  esac
done

need_packages build-essential cmake pkg-config libglpk-dev liblpsolve55-dev \
  coinor-libclp-dev coinor-libcbc-dev libbenchmark-dev

build="$ROOT/build-bench"
cmake -S "$ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$JOBS" --target zsolver_bench zsolver_kernel_bench >&2

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

peer_args=()
kernel_args=()
if [ "$quick" -eq 1 ]; then
  peer_args+=(--quick)
  kernel_args+=(--quick)
fi
if [ "$public" -eq 1 ]; then
  peer_args+=(--public="$ROOT/../shared/data/mip")
fi
if [ "$quick" -eq 0 ]; then
  peer_args+=(--public-lp="$ROOT/tests/data/lp")
fi
if [ "$large" -eq 1 ]; then
  peer_args+=(--large)
fi

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
status=0
"$build/bench/zsolver_bench" "${peer_args[@]}" --output="$out/peers.md" \
  >/dev/null || status=$?
"$build/bench/zsolver_kernel_bench" "${kernel_args[@]}" \
  --markdown="$out/kernel.md" >&2
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo "?"; }
commit="an unknown commit"
if git -C "$ROOT" rev-parse --git-dir >/dev/null 2>&1; then
  commit="commit $(git -C "$ROOT" rev-parse --short HEAD)"
  git -C "$ROOT" diff --quiet HEAD -- src include bench ||
    commit="$commit with local changes to src, include or bench"
fi
{
  echo "Run of $(date -u +%Y-%m-%d) at $commit"
  echo "on $(nproc) × $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'),"
  echo "load average ${load_before} before and ${load_after} after;"
  echo "$(c++ --version | head -1), Release build; GLPK $(version libglpk40),"
  echo "lp_solve $(version liblpsolve55-dev), CLP $(version coinor-libclp1), CBC $(version coinor-libcbc3)."
  echo
  echo "### Side by side"
  echo
  cat "$out/peers.md"
  echo
  echo "### One pass against the sweeps"
  echo
  echo "Medians; sigma, theta and pivot are the three parts of a pass; entries"
  echo "changed is the mean over the timed passes of (rows the pivot updates) ×"
  echo "(columns where its row is not 0), and its share of the tableau."
  echo
  cat "$out/kernel.md"
} >"$out/results.md"

cat "$out/results.md"

if [ "$status" -ne 0 ]; then
  echo "bench: a solver failed or the optima disagree; docs/benchmark.md not updated" >&2
  exit 1
fi
if [ "$quick" -eq 0 ]; then
  doc="$ROOT/docs/benchmark.md"
  mkdir -p "$ROOT/docs"
  if grep -q '^<!-- results:begin -->$' "$doc" 2>/dev/null; then
    # Replace the block between the markers, keep everything around it.
    awk -v results="$out/results.md" '
      /^<!-- results:begin -->$/ { print; while ((getline line < results) > 0) print line; skip = 1; next }
      /^<!-- results:end -->$/ { skip = 0 }
      !skip { print }' "$doc" >"$out/doc.md"
    cp "$out/doc.md" "$doc"
  else
    { echo "# Benchmark"; echo; echo "<!-- results:begin -->"; cat "$out/results.md"; echo "<!-- results:end -->"; } >"$doc"
  fi
  echo "bench: results written to docs/benchmark.md" >&2
fi

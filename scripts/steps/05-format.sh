# Every C and C++ source is formatted with the repository's .clang-format.
source "$(dirname "$0")/../lib.sh"
need_packages clang-format
cd "$ROOT"
bad=$(git ls-files '*.h' '*.hpp' '*.cpp' '*.cc' '*.c' | while read -r f; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"
done)
if [ -n "$bad" ]; then
  echo "clang-format would change:"; echo "$bad"; exit 1
fi
echo "all sources formatted"

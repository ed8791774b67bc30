#!/usr/bin/env bash
# Checks every test source of a configured build tree with the commands its build runs, the tests'
# precompiled headers first, but generates no code, links nothing and builds nothing the tests link or
# start:
#   scripts/compile-tests.sh <dir>
# So a second compiler sees the tests at the cost of parsing their own sources alone. The tests are
# built without optimisation, where the warnings that need the optimiser do not fire anyway, so
# -fsyntax-only keeps every warning such a build gives. Sources the build generates, and the layering
# probes (meant not to compile), are left out; in a unity build the batches of test sources are what
# is checked. Fails when one fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/$1"
. "$root/scripts/ccache-env.sh"
mapfile -t targets < <(cmake --build . -- -t targets all | sed -n 's/^\(tests\/[^:]*\.\(gch\|o\)\): .*/\1/p' |
    grep -v '^tests/layering/')
[ ${#targets[@]} -gt 0 ] || { echo "compile-tests: no test sources in $1"; exit 1; }
for t in "${targets[@]}"; do
    mkdir -p "$(dirname "$t")"
done
# The commands of the targets whose path ends so (one a line, as ninja runs them) that match the
# pattern, with the options added, all at once.
run()
{
    mapfile -t chosen < <(printf '%s\n' "${targets[@]}" | grep "$1\$")
    cmake --build . -- -t commands -s "${chosen[@]}" | grep -E -- "$2" | sed "s|\$| $3|" |
        xargs -d '\n' -r -n 1 -P "$(nproc)" sh -c
}
run '\.gch' ' -c ' ''
run '\.o' " -c ($root/tests/|[^ ]*/Unity/unity_[0-9]+_cxx\.cxx)" -fsyntax-only

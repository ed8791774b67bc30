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
# The tests' precompiled headers hold the same headers under the same options: one is compiled for
# each set of equal ones, with only the definitions they all share, and linked in place of the others.
# Their include folders differ, but these headers are found in the compiler's own; and g++ takes a
# header whose definitions the command line repeats and adds to, as long as the header does not use
# the added ones (with -Werror, -Winvalid-pch fails the check when it does).
mapfile -t gch < <(printf '%s\n' "${targets[@]}" | grep '\.gch$')
declare -A first=() shared=()
links=()
while IFS= read -r cmd; do
    out=$(sed -E 's/.* -o ([^ ]+) .*/\1/' <<<"$cmd")
    key=$( { sed -E "s|$(dirname "$out")|@|g; s/ -(D|I|isystem )[^ ]*//g" <<<"$cmd"; cat "${out%.gch}"; } | md5sum)
    defs=$(tr ' ' '\n' <<<"$cmd" | grep -- '^-D' | sort)
    if [ -z "${first[$key]:-}" ]; then
        first[$key]=$cmd
        shared[$key]=$defs
    else
        shared[$key]=$(comm -12 <(echo "${shared[$key]}") <(echo "$defs"))
        links+=("$(sed -E 's/.* -o ([^ ]+) .*/\1/' <<<"${first[$key]}") $out")
    fi
done < <(cmake --build . -- -t commands -s "${gch[@]}" | grep -E -- ' -c ')
for key in "${!first[@]}"; do
    cmd=$(sed -E 's/ -D[^ ]*//g' <<<"${first[$key]}")
    echo "${cmd/ -c / $(echo ${shared[$key]}) -c }"
done | xargs -d '\n' -r -n 1 -P "$(nproc)" sh -c
for pair in "${links[@]}"; do
    ln -f ${pair}
done
echo "compile-tests: ${#first[@]} precompiled header(s) for ${#gch[@]} test programs"
run '\.o' " -c ($root/tests/|[^ ]*/Unity/unity_[0-9]+_cxx\.cxx)" -fsyntax-only

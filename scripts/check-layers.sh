#!/usr/bin/env bash
# Checks the include graph of src/ against the floors of the source tree: a folder includes only
# folders on lower floors or earlier ones on its own floor, and no two folders include each
# other (directly or around a loop). Prints every offending include and fails on any.
set -euo pipefail
src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"

# Floors, bottom-up; within a floor, a folder may use the ones before it. "." is src/ itself
# (the executable and its screen registry).
floors='
1 platform
2 model subtitle
3 service ads
4 app
5 account search recipe cast player
6 browse
7 .
'

cd "$src"
grep -rHn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[A-Za-z0-9_]+/' . \
    | sed -E 's|^\./||' \
    | awk -v floors="$floors" '
BEGIN {
    n = split(floors, lines, "\n")
    for (i = 1; i <= n; i++) {
        k = split(lines[i], words, " ")
        for (j = 2; j <= k; j++) { floor[words[j]] = words[1]; order[words[j]] = j }
    }
    bad = 0
}
{
    file = $0; sub(/:.*/, "", file)
    from = file ~ /\// ? file : "./" file
    sub(/\/.*/, "", from)
    target = $0; sub(/^[^"]*"/, "", target); sub(/\/.*/, "", target)
    if (from == target) next
    if (!(from in floor)) { printf "%s: folder %s has no floor\n", file, from; bad = 1; next }
    if (!(target in floor)) { printf "%s: includes %s, which has no floor\n", file, target; bad = 1; next }
    uses[from, target] = 1; folders[from] = 1; folders[target] = 1
    if (floor[target] > floor[from] || (floor[target] == floor[from] && order[target] > order[from])) {
        line = $0; sub(/^[^:]*:[0-9]*:[[:space:]]*/, "", line)
        printf "%s (floor %s) includes upward: %s (floor %s)\n", file, floor[from], line, floor[target]
        bad = 1
    }
}
function reaches(a, b,    c) {
    if (seen[a]) return 0
    seen[a] = 1
    if ((a, b) in uses) return 1
    for (c in folders) if ((a, c) in uses && reaches(c, b)) return 1
    return 0
}
END {
    for (a in folders) for (b in folders) {
        if (!((a, b) in uses)) continue
        split("", seen)
        if (reaches(b, a)) { printf "cycle between folders: %s uses %s and %s reaches back\n", a, b, b; bad = 1 }
    }
    if (bad) { print "check-layers: FAILED"; exit 1 }
    print "check-layers: ok"
}'

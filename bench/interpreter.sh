#!/usr/bin/env bash
# interpreter.sh: speed of the interpreter and memory of a deep recursion.
#
#   bench/interpreter.sh [path/to/quillpath]
#
# 1. A counting loop of one million passes (for, one assignment), headless.
# 2. A recursion 10,000 calls deep over a script of about 110 KB: every call
#    frame shares the one prepared text, so the peak memory stays small.
# 3. A call in a script of about 190 KB against the same call in a small
#    script: calls of a one-line function, then the same script followed by
#    2,800 functions that never run. The cost of a call must not depend on
#    how much script there is; the ratio of the two costs shows it (hyperfine).
# All run with --headless, so the figures do not depend on a display.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/packages"
"$root/tools/ensure-packages" "${QP_BENCH_PACKAGES[@]}"
bin=${1:-$root/build/release/quillpath}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/loop.txt" <<'SCRIPT'
x = 0;
@main() {
    for(i = 0, i < 1000000, i = i + 1) {
        x = x + 1;
    }
    print(x);
}
SCRIPT

{
    cat <<'SCRIPT'
n = 0;
next = 0;
@down(arg k) {
    n = n + 1;
    if(k > 0) {
        next = k - 1;
        down(next);
    }
}
@main(arg depth) {
    next = depth;
    down(next);
    print(n);
}
SCRIPT
    for i in $(seq 0 5999); do echo "filler$i = $i;"; done
} > "$work/deep.txt"

echo "== one million loop passes"
/usr/bin/time -o "$work/time" -f "%e s wall, %U s user, %M KB peak" "$bin" --headless "$work/loop.txt"
cat "$work/time"

echo "== 10,000 nested calls over a $(wc -c < "$work/deep.txt")-byte script"
/usr/bin/time -o "$work/time" -f "%e s wall, %M KB peak" "$bin" --headless "$work/deep.txt" 10000
cat "$work/time"

cat > "$work/calls.txt" <<'SCRIPT'
c = 0;
@bump() { c = c + 1; }
@main(arg n) {
    for(i = 0, i < n, i = i + 1) {
        bump();
    }
    print(c);
}
SCRIPT
{
    cat "$work/calls.txt"
    for i in $(seq 0 2799); do echo "@unused$i(arg a, arg b) { x = a * b + $i; if(x > 0) { y = x; } }"; done
} > "$work/calls_large.txt"

# The cost of one call in each script: the median time of 2,000,000 calls
# less that of one call (loading and preparing the text, which grows with
# its size and is not what this compares), divided by the calls.
calls=2000000
per_call_ns() {
    hyperfine -N --runs 7 --export-json "$work/h.json" \
        "$bin --headless $1 1" "$bin --headless $1 $calls" > /dev/null
    python3 - "$work/h.json" "$calls" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print("%.1f" % ((r[1]["median"] - r[0]["median"]) / int(sys.argv[2]) * 1e9))
PY
}
small=$(per_call_ns "$work/calls.txt")
large=$(per_call_ns "$work/calls_large.txt")
echo "== one call, startup taken off: $small ns in $(wc -c < "$work/calls.txt") bytes," \
     "$large ns in $(wc -c < "$work/calls_large.txt") bytes," \
     "ratio $(awk -v a="$large" -v b="$small" 'BEGIN { printf "%.2f", a / b }')"

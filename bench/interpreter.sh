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
#    how much script there is; the ratio of the two costs shows it.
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

# The cost of one call in each script: the time of 2,000,000 calls less that
# of one call (loading and preparing the text, which grows with its size and
# is not what this compares), divided by the calls. The four runs of a round
# follow each other, so that a slow spell of the shared machine falls on both
# scripts alike; the ratio is the median of the rounds' own ratios, the costs
# the medians of the rounds' costs.
python3 - "$bin" "$work/calls.txt" "$work/calls_large.txt" <<'PY'
import os, statistics, subprocess, sys, time
bin, small, large = sys.argv[1:4]
calls, rounds = 2000000, 15

def seconds(script, n):
    start = time.perf_counter()
    subprocess.run([bin, "--headless", script, str(n)], stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

def per_call_ns(script):
    return (seconds(script, calls) - seconds(script, 1)) / calls * 1e9

costs = [(per_call_ns(small), per_call_ns(large)) for _ in range(rounds)]
s = statistics.median(c[0] for c in costs)
l = statistics.median(c[1] for c in costs)
ratio = statistics.median(c[1] / c[0] for c in costs)
print(f"== one call, startup taken off: {s:.1f} ns in {os.path.getsize(small)} bytes, "
      f"{l:.1f} ns in {os.path.getsize(large)} bytes, ratio {ratio:.2f}")
PY

#!/usr/bin/env bash
# interpreter.sh: speed of the interpreter and memory of a deep recursion.
#
#   bench/interpreter.sh [path/to/quillpath]
#
# 1. A counting loop of one million passes (for, one assignment), headless.
# 2. A recursion 10,000 calls deep over a script of about 110 KB: every call
#    frame shares the one prepared text, so the peak memory stays small.
# Both run with --headless, so the figures do not depend on a display.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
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

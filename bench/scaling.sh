#!/usr/bin/env bash
# scaling.sh: time against script size for the shapes of script that large
# programs have, and memory per call level against the size of a call's
# argument text.
#
#   bench/scaling.sh [path/to/quillpath]
#
# 1. A main of N statements "x = x + 1;", up to 4 MB.
# 2. N nested "while(1){" loops around "x=1;", each closed by "break()}".
# 3. N function headers without a body before one shared "{ }".
# 4. A recursion 300 calls deep whose call has A arguments, and one 10,000
#    calls deep whose argument is an expression of 10 bytes or 10 KB.
# Time doubles with the size when the work is linear; every run of the three
# shapes must stay under 2 seconds. Memory must not grow with the argument
# text. All runs are headless, so the figures do not depend on a display.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${1:-$root/build/release/quillpath}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
limit=2.0
over=0

assignments() {
    awk -v n="$1" 'BEGIN { print "@main(){"; for (i = 0; i < n; i++) print "x = x + 1;"; printf "print(x);\n}" }'
}
nested_loops() {
    awk -v n="$1" 'BEGIN { printf "@main(){"; for (i = 0; i < n; i++) printf "while(1){"; printf "x=1;";
                           for (i = 0; i < n; i++) printf "break()}"; print "print(x);}" }'
}
shared_body() {
    awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) print "@f" i "()"; printf "{ }\n@main(){ print(1); }" }'
}
# recursion DEPTH ARGS EXPRESSION: DEPTH calls, each with the expression and
# ARGS further arguments.
recursion() {
    awk -v depth="$1" -v args="$2" -v expr="$3" 'BEGIN {
        extra = ""; for (i = 0; i < args; i++) extra = extra ", 0"
        print "k = " depth ";"
        print "@down(arg n) {\n  if(k > 0) {\n    k = k - 1;\n    down(" expr extra ");\n  }\n}"
        print "@main() {\n  down(k);\n  print(k);\n}" }'
}

# run LABEL SIZE FILE: one timed headless run; prints size, bytes, seconds, KB.
run() {
    local label=$1 size=$2 file=$3
    /usr/bin/time -o "$work/time" -f "%e %M" "$bin" --headless "$file" > "$work/out"
    read -r seconds kb < "$work/time"
    local mark=""
    if [[ $label != memory ]] && awk -v s="$seconds" -v l="$limit" 'BEGIN { exit !(s >= l) }'; then
        mark="  over ${limit} s"
        over=1
    fi
    printf "%-12s %10s %10s bytes %7s s %8s KB%s\n" "$label" "$size" "$(wc -c < "$file")" "$seconds" "$kb" "$mark"
}

echo "== time against size"
for n in 23831 47662 95325 190650 381300; do
    assignments "$n" > "$work/s.txt"
    run assignments "$n" "$work/s.txt"
done
for n in 6250 12500 25000 50000 100000; do
    nested_loops "$n" > "$work/s.txt"
    run loops "$n" "$work/s.txt"
done
for n in 6250 12500 25000 50000 100000; do
    shared_body "$n" > "$work/s.txt"
    run headers "$n" "$work/s.txt"
done

echo "== peak memory against argument text (300 calls deep)"
for a in 0 10000 30000 100000; do
    recursion 300 "$a" "k" > "$work/s.txt"
    run memory "$a" "$work/s.txt"
done
echo "== peak memory against argument expression (10,000 calls deep)"
long=$(awk 'BEGIN { for (i = 0; i < 5000; i++) printf "0+"; printf "k" }')
for e in "0+0+0+0+k" "$long"; do
    recursion 10000 0 "$e" > "$work/s.txt"
    run memory "${#e}" "$work/s.txt"
done

if [[ $over -ne 0 ]]; then
    echo "== some runs took ${limit} s or more"
    exit 1
fi

#!/usr/bin/env bash
# extremes.sh: how the program ends on extreme scripts, how long it takes and
# how much memory it needs.
#
#   bench/extremes.sh [path/to/quillpath] [CASE...]
#
# Each case is generated into a temporary directory and run headless under
# /usr/bin/time -v (and a 600 s timeout). One line per case: exit code,
# wall time, peak resident memory, the first 60 bytes of standard output and
# of standard error.
# No pipefail: the generators cut endless `yes` streams with head.
set -eu

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${1:-$root/build/release/quillpath}
shift || true
work=$(mktemp -d)
writer=
trap '[[ -n $writer ]] && kill "$writer" 2>/dev/null; rm -rf "$work"' EXIT

# Script generators: each writes the script to standard output.
big_script() {  # about 100 MB of statements in main
    echo '@main() {'
    yes '  x = x + 1;' | head -c 100000000 | head -n -1
    echo '  print(x);'
    echo '}'
}
long_line() {  # one line of 10 MB: a sum of 1s
    printf '@main() { x = 1'
    yes '+1' | head -n 5000000 | tr -d '\n'
    printf '; print(x); }\n'
}
nested_parens() {  # 100,000 parentheses deep in one expression
    printf '@main() { x = '
    yes '(' | head -n 100000 | tr -d '\n'
    printf '1'
    yes ')' | head -n 100000 | tr -d '\n'
    printf '; print(x); }\n'
}
nested_blocks() {  # 100,000 nested if blocks, all taken
    printf '@main() {\n'
    yes 'if(1) {' | head -n 100000
    printf 'print(1);\n'
    yes '}' | head -n 100000
    printf 'print(2);\n}\n'
}
skipped_blocks() {  # the same blocks under an if that is not taken
    printf '@main() {\nif(0) {\n'
    yes '{' | head -n 100000
    yes '}' | head -n 100000
    printf "} else() { print(3); }\n}\n"
}
many_params() {  # a function of 100,000 parameters called with 1,000,000 arguments
    printf '@f('
    seq 0 99999 | sed 's/^/arg p/' | paste -sd, | tr -d '\n'
    printf ') { print(p0, p99999); }\n@main() { f('
    seq 0 999999 | paste -sd, | tr -d '\n'
    printf '); }\n'
}
many_functions() {  # 100,000 functions; main calls the last and the first
    seq 0 99999 | sed 's/.*/@f&(arg a) { retValue = a + &; }/'
    printf '@main() { f99999(1); print(retValue); f0(2); print(retValue); }\n'
}
random_bytes() {  # 1 MB of random bytes without NUL
    head -c 2000000 /dev/urandom | tr -d '\0' | head -c 1000000
}

run_case() {
    local name=$1 path=$2
    local out="$work/$name.out" err="$work/$name.err" stats="$work/$name.time"
    local code=0
    timeout 600 /usr/bin/time -v -o "$stats" "$bin" --headless "$path" >"$out" 2>"$err" || code=$?
    local wall rss
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$stats")
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$stats")
    printf '%-15s exit %3s  %9s  %8s KiB  out: %s  err: %s\n' "$name" "$code" "$wall" "$rss" \
        "$(head -c 60 "$out" | tr '\n' ' ')" "$(head -c 60 "$err" | tr '\n' ' ')"
}

generated=(big_script long_line nested_parens nested_blocks skipped_blocks many_params
           many_functions random_bytes)
cases=("${@:-${generated[@]} program_binary png dev_zero fifo_empty fifo_endless}")
for name in ${cases[*]}; do
    case $name in
        program_binary) run_case "$name" "$bin" ;;
        png) run_case "$name" "$root/docs/spiral.png" ;;
        dev_zero) run_case "$name" /dev/zero ;;
        fifo_empty)  # nobody writes
            mkfifo "$work/fifo1"
            run_case "$name" "$work/fifo1" ;;
        fifo_endless)  # a writer that never stops: "y" lines without end
            mkfifo "$work/fifo2"
            yes >"$work/fifo2" 2>/dev/null &
            writer=$!
            sleep 0.2
            run_case "$name" "$work/fifo2"
            kill "$writer" 2>/dev/null || true
            writer= ;;
        *)
            "$name" >"$work/$name.txt"
            run_case "$name" "$work/$name.txt"
            rm -f "$work/$name.txt" ;;
    esac
done

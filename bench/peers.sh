#!/usr/bin/env bash
# peers.sh: the interpreter side by side with CPython and Lua 5.4 on three
# workloads, each written in each language the way its programmers write it
# (bench/peers/): loops are Python's range and Lua's numeric for, so the
# peers run their fastest form of the same work.
#
#   loop   a counting loop summing 0..n-1 into a global, n = 3,000,000
#   fib    recursive Fibonacci of n = 27, results through globals
#   calls  n = 1,000,000 calls of a one-line function
#
#   bench/peers.sh [path/to/quillpath]
#
# hyperfine runs the three programs of a workload in one session, a fixed
# number of times each (QP_BENCH_RUNS, default 3), Quillpath headless. The
# table gives the median seconds and the ratios Quillpath / CPython and
# Quillpath / Lua. Before timing, each workload's three outputs must agree;
# print writes numbers with six significant digits and a three-digit
# exponent (4.5e+012), so exponents are compared without their leading zeros.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/packages"
"$root/tools/ensure-packages" "${QP_BENCH_PACKAGES[@]}"

bin=${1:-$root/build/release/quillpath}
python=${PYTHON:-python3}
lua=${LUA:-lua5.4}
runs=${QP_BENCH_RUNS:-3}
peers="$root/bench/peers"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[[ -x $bin ]] || { echo "no program at $bin (build it first)" >&2; exit 2; }

workloads=("loop 3000000" "fib 27" "calls 1000000")

# same_number A B: whether two printed numbers agree digit for digit.
same_number() {
    local strip='s/e\([+-]\)0*\([0-9]\)/e\1\2/'
    [[ $(sed "$strip" <<<"$1") == $(sed "$strip" <<<"$2") ]]
}

echo "== $("$python" --version 2>&1), $("$lua" -v 2>&1 | cut -d' ' -f1-2), $(hyperfine --version)"
echo "== median of $runs runs each"
mismatch=0
for entry in "${workloads[@]}"; do
    read -r name n <<<"$entry"
    commands=("$(printf '%q ' "$bin" --headless "$peers/$name.txt" "$n")"
              "$(printf '%q ' "$python" "$peers/$name.py" "$n")"
              "$(printf '%q ' "$lua" "$peers/$name.lua" "$n")")
    outputs=()
    for command in "${commands[@]}"; do outputs+=("$(eval "$command")"); done
    if ! same_number "${outputs[0]}" "${outputs[1]}" || ! same_number "${outputs[0]}" "${outputs[2]}"; then
        echo "$name: the outputs differ: Quillpath '${outputs[0]}', CPython '${outputs[1]}', Lua '${outputs[2]}'" >&2
        mismatch=1
    fi
    hyperfine --shell=none --runs "$runs" --style none --export-json "$work/$name.json" \
        "${commands[@]}" >/dev/null
done

"$python" - "$work" "${workloads[@]}" <<'PY'
import json, sys
work, workloads = sys.argv[1], sys.argv[2:]
print("| work | n | Quillpath | CPython | Lua 5.4 | Quillpath / CPython | Quillpath / Lua |")
print("|---|---|---|---|---|---|---|")
for entry in workloads:
    name, n = entry.split()
    qp, py, lua = (r["median"] for r in json.load(open(f"{work}/{name}.json"))["results"])
    print(f"| {name} | {int(n):,} | {qp:.3f} s | {py:.3f} s | {lua:.3f} s | {qp / py:.2f} | {qp / lua:.1f} |")
PY
exit $mismatch

#!/usr/bin/env bash
# peers.sh: the interpreter side by side with CPython, Lua 5.4 and LuaJIT's
# interpreter (luajit -joff, the compiler off) on three workloads, each written the same way in the three languages (bench/peers/):
# the twins' loops test and step their counter in their own code, as the
# script's for does.
#
#   loop   a counting loop summing 0..n-1 into a global, n = 3,000,000
#   fib    recursive Fibonacci of n = 27, results through globals
#   calls  n = 1,000,000 calls of a one-line function
#
# The three are run once more against twins in the form a Python or Lua
# programmer would write them (range, Lua's numeric for, locals, results
# returned), which those interpreters run faster: loop-idiomatic,
# fib-idiomatic and calls-idiomatic, with the same Quillpath script.
#
#   bench/peers.sh [path/to/quillpath]
#
# When the WebAssembly build is there (tools/web), its Node.js program
# (node build/web/quillpath.mjs --headless) gets a column too, with its time
# divided by the native program's. Node.js alone takes longer to start than
# some of these runs take natively, so two more tables follow: the two
# programs on the same scripts at about ten times the work (n ten times
# larger; Fibonacci 32, eleven times the calls of 27), where the starts
# weigh less, and the runs timed inside one process with the starts left
# out (bench/web-inprocess.mjs, when the Release build has
# quillpath_web_bench).
#
# CPython runs twice: as `python3 FILE` starts it, with the site module,
# and with -S, without it. What site costs depends on the installation (on
# the machine CI runs on, a .pth file in site-packages imports a certificate
# package at every start, about 40 ms); no twin imports anything, so the -S
# column is the interpreter alone and the stricter comparison.
#
# The programs of a workload run in turn, round after round (QP_BENCH_RUNS
# rounds, default 5), Quillpath headless: on a shared machine whose speed
# drifts, interleaving puts the drift on all of them alike, where running
# each program's runs back to back would put it on one. The table gives the
# median seconds, and for each peer the median over the rounds of Quillpath's
# time divided by the peer's in the same round. Before timing, the
# outputs of a workload must agree;
# print writes numbers with six significant digits and a three-digit
# exponent (4.5e+012), so exponents are compared without their leading zeros.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/packages"
"$root/tools/ensure-packages" "${QP_BENCH_PACKAGES[@]}"

bin=${1:-$root/build/release/quillpath}
# The interpreter itself, not whatever stands in front of it on the PATH: a
# version manager's python3 is a shell script that costs tens of
# milliseconds at every start, which would count against CPython.
python=${PYTHON:-$(python3 -c 'import sys; print(sys.executable)')}
lua=${LUA:-lua5.4}
luajit=${LUAJIT:-luajit}
runs=${QP_BENCH_RUNS:-5}
peers="$root/bench/peers"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[[ -x $bin ]] || { echo "no program at $bin (build it first)" >&2; exit 2; }
web=${QP_BENCH_WEB:-$root/build/web/quillpath.mjs}
[[ -f $web ]] || web=""

workloads=("loop 3000000" "fib 27" "calls 1000000" "loop-idiomatic 3000000" "fib-idiomatic 27"
           "calls-idiomatic 1000000")

# same_number A B: whether two printed numbers agree digit for digit.
same_number() {
    local strip='s/e\([+-]\)0*\([0-9]\)/e\1\2/'
    [[ $(sed "$strip" <<<"$1") == $(sed "$strip" <<<"$2") ]]
}

echo "== $("$python" --version 2>&1), $("$lua" -v 2>&1 | cut -d' ' -f1-2)"
echo "== $runs rounds; in each round the programs of a workload run one after"
echo "   the other, so a slow spell of the shared machine falls on all of them alike"
mismatch=0
for entry in "${workloads[@]}"; do
    read -r name n <<<"$entry"
    commands=("$(printf '%q ' "$bin" --headless "$peers/${name%-idiomatic}.txt" "$n")"
              "$(printf '%q ' "$python" "$peers/$name.py" "$n")"
              "$(printf '%q ' "$python" -S "$peers/$name.py" "$n")"
              "$(printf '%q ' "$lua" "$peers/$name.lua" "$n")"
              "$(printf '%q ' "$luajit" -joff "$peers/$name.lua" "$n")")
    [[ -n $web ]] && commands+=("$(printf '%q ' node "$web" --headless "$peers/${name%-idiomatic}.txt" "$n")")
    outputs=()
    for command in "${commands[@]}"; do outputs+=("$(eval "$command")"); done
    for other in "${outputs[@]:1}"; do
        if ! same_number "${outputs[0]}" "$other"; then
            echo "$name: the outputs differ: $(printf "'%s' " "${outputs[@]}")(Quillpath, CPython, CPython -S, Lua, LuaJIT -joff${web:+, WebAssembly})" >&2
            mismatch=1
            break
        fi
    done
    printf '%s\n' "${commands[@]}" > "$work/$name.commands"
done

# What both tables' timing shares: each command of a workload in turn, round
# after round (a slow spell of the machine falls on all of them alike), each
# command's times in a list.
timing=$(cat <<'PY'
import shlex, statistics, subprocess, sys, time
work, runs, workloads = sys.argv[1], int(sys.argv[2]), sys.argv[3:]

def seconds(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

def rounds(commands_file):
    commands = [shlex.split(line) for line in open(commands_file).read().splitlines()]
    times = [[] for _ in commands]
    for _ in range(runs):
        for i, command in enumerate(commands):
            times[i].append(seconds(command))
    return times
PY
)

"$python" -c "$timing"$'\n'"$(cat <<'PY'
web = len(open(f"{work}/{workloads[0].split()[0]}.commands").read().splitlines()) > 5
print("| work | n | Quillpath | CPython | CPython -S | Lua 5.4 | LuaJIT -joff "
      "| ÷ CPython | ÷ CPython -S | ÷ Lua | ÷ LuaJIT -joff |"
      + (" WebAssembly | ÷ native |" if web else ""))
print("|---|---|---|---|---|---|---|---|---|---|---|" + ("---|---|" if web else ""))
for entry in workloads:
    name, n = entry.split()
    times = rounds(f"{work}/{name}.commands")
    qp, py, bare, lua, jit = (statistics.median(t) for t in times[:5])
    # Each ratio is the median of the rounds' own ratios: the programs of a
    # round ran within a second of each other, so a slow spell of the
    # machine that lasts longer than that cancels out of the ratio.
    def ratio(peer, over=0):
        return statistics.median(q / p for q, p in zip(times[over], times[peer]))
    row = (f"| {name} | {int(n):,} | {qp:.3f} s | {py:.3f} s | {bare:.3f} s | {lua:.3f} s | {jit:.3f} s "
           f"| {ratio(1):.2f} | {ratio(2):.2f} | {ratio(3):.1f} | {ratio(4):.1f} |")
    if web:
        row += f" {statistics.median(times[5]):.3f} s | {ratio(0, over=5):.2f} |"
    print(row)
PY
)" "$work" "$runs" "${workloads[@]}"
[[ -n $web ]] || exit $mismatch

big=("loop 30000000" "fib 32" "calls 10000000")
for entry in "${big[@]}"; do
    read -r name n <<<"$entry"
    commands=("$(printf '%q ' "$bin" --headless "$peers/$name.txt" "$n")"
              "$(printf '%q ' node "$web" --headless "$peers/$name.txt" "$n")")
    native=$(eval "${commands[0]}")
    module=$(eval "${commands[1]}")
    if [[ $native != "$module" ]]; then
        echo "$name $n: the outputs differ: '$native' (Quillpath), '$module' (WebAssembly)" >&2
        mismatch=1
    fi
    printf '%s\n' "${commands[@]}" > "$work/big-$name.commands"
done

"$python" -c "$timing"$'\n'"$(cat <<'PY'
print()
print("== the same scripts at about ten times the work, whole processes")
print("| work | n | Quillpath | WebAssembly | ÷ native |")
print("|---|---|---|---|---|")
for entry in workloads:
    name, n = entry.split()
    times = rounds(f"{work}/big-{name}.commands")
    ratio = statistics.median(w / q for q, w in zip(*times))
    print(f"| {name} | {int(n):,} | {statistics.median(times[0]):.3f} s | {statistics.median(times[1]):.3f} s | {ratio:.2f} |")
PY
)" "$work" "$runs" "${big[@]}"

harness=$(dirname "$bin")/quillpath_web_bench
if [[ -x $harness ]]; then
    echo
    QP_BENCH_RUNS=$runs node "$root/bench/web-inprocess.mjs" "$(dirname "$bin")" "$(dirname "$web")" || mismatch=1
fi
exit $mismatch

#!/usr/bin/env bash
# window_ticks.sh: does the window keep its 10 ms tick, and what does it cost?
#
#   bench/window_ticks.sh [QUILLPATH] [SECONDS]
#
# Runs the program's window in its own Xvfb, SECONDS (default 10) per case:
#
#   busy loop       a script that loops without wait, counting
#   busy turtle     a script that writes the three turtle variables without wait
#   finished        a script whose main has returned; the turtle keeps drawing
#
# For each case it prints the ticks per second the window achieved (the
# program's own count, QUILLPATH_TICK_STATS=1, from the first tick to the
# last), the longest gap between two ticks, and the CPU time the program and
# the X server used, as a share of one core. The window is meant to reach
# at least 95 ticks per second in every case. QUILLPATH defaults to the
# Release build that tools/run-tests makes.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${1:-$root/build/release/quillpath}
seconds=${2:-10}
for tool in Xvfb "$program"; do
    command -v "$tool" >/dev/null || { echo "window_ticks: $tool not found" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "window_ticks: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

cat >"$work/busy-loop.txt" <<'EOF'
@main() {
  penDown(); setStepSize(64); addAngle(2);
  n = 0;
  while(1) { n = n + 1; }
}
EOF
cat >"$work/busy-turtle.txt" <<'EOF'
@main() {
  while(1) { penDown(); setStepSize(64); addAngle(2); sys_angle = 1.5; }
}
EOF
cat >"$work/finished.txt" <<'EOF'
@main() {
  penDown(); setStepSize(64); addAngle(2);
}
EOF

# CPU time (user + system) of a process so far, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

printf '%-13s %10s %12s %12s %10s\n' case ticks/s 'longest gap' 'program CPU' 'X CPU'
hz=$(getconf CLK_TCK)
for case in busy-loop busy-turtle finished; do
    QUILLPATH_TICK_STATS=1 "$program" "$work/$case.txt" >/dev/null 2>"$work/$case.err" &
    pid=$!
    sleep 1  # start-up is not part of the measurement
    program_before=$(cpu_ticks "$pid")
    x_before=$(cpu_ticks "$xvfb_pid")
    start=$(date +%s.%N)
    sleep "$seconds"
    program_after=$(cpu_ticks "$pid")
    x_after=$(cpu_ticks "$xvfb_pid")
    elapsed=$(awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN { print a - b }')
    # SIGTERM reaches the window as a quit request: it prints its tick
    # count and ends like a closed window.
    kill -TERM "$pid"
    wait "$pid" || true
    stats=$(grep '^quillpath: .* ticks in' "$work/$case.err" || true)
    [[ -n $stats ]] || { echo "window_ticks: no tick count from $case:" >&2; cat "$work/$case.err" >&2; exit 1; }
    rate=$(sed -E 's/.*, ([0-9.]+) per second.*/\1/' <<<"$stats")
    gap=$(sed -E 's/.*longest gap ([0-9.]+) ms.*/\1/' <<<"$stats")
    share() { awk -v d="$1" -v hz="$hz" -v t="$elapsed" 'BEGIN { print 100 * d / hz / t }'; }
    program_cpu=$(share $((program_after - program_before)))
    x_cpu=$(share $((x_after - x_before)))
    printf '%-13s %10s %9s ms %11.1f%% %9.1f%%\n' "$case" "$rate" "$gap" "$program_cpu" "$x_cpu"
done

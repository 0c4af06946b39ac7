#!/usr/bin/env bash
# Starts the app where there is no session bus, then a second one beside it: with no bus to hand over through,
# the second must say that one is already running and exit non-zero. The first must then quit cleanly on SIGTERM.
set -u
app="$1"
work="$(mktemp -d)"
first=""
cleanup() {
    if [ -n "$first" ] && kill -0 "$first" 2>/dev/null; then kill -KILL "$first"; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    for log in "$work"/*.log; do echo "--- $log"; cat "$log"; done
    exit 1
}

mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
export QT_QPA_PLATFORM=offscreen QT_FORCE_STDERR_LOGGING=1
# No session bus, and none to reach on the machine's own system bus either.
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-system-bus"

"$app" >"$work/first.log" 2>&1 &
first=$!
# Poll (bounded) until the first instance has taken the lock and started.
for _ in $(seq 600); do
    grep -q "Tolvenmark starts" "$work/first.log" && break
    kill -0 "$first" 2>/dev/null || fail "the first instance exited early"
    sleep 0.1
done
grep -q "Tolvenmark starts" "$work/first.log" || fail "the first instance did not start"

"$app" >"$work/second.log" 2>&1
status=$?
[ "$status" -ne 0 ] || fail "the second instance exited with status 0"
grep -qx "Tolvenmark is already running for this user." "$work/second.log" || fail "no clear message"
grep -q "Tolvenmark starts" "$work/second.log" && fail "the second instance started"

kill -TERM "$first"
wait "$first"
status=$?
first=""
[ "$status" -eq 0 ] || fail "the first instance exited with status $status on SIGTERM"
grep -q "Quitting on signal 15" "$work/first.log" || fail "the first instance did not quit through its event loop"
echo "second instance refused; first quit cleanly"

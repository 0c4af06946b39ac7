#!/usr/bin/env bash
# The screenshot tool answers an option, wherever it stands, with its usage and writes nothing.
set -u
tool="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
for arguments in "--help" "-h" "out --help" "out hover-known-bug -x"; do
    # shellcheck disable=SC2086
    "$tool" $arguments >stdout 2>stderr
    status=$?
    [ "$status" -eq 2 ] || { echo "FAIL: '$arguments' exited $status"; exit 1; }
    grep -q "^usage: " stderr || { echo "FAIL: '$arguments' gave no usage"; cat stderr; exit 1; }
    rm stdout stderr
    left="$(ls -A)"
    [ -z "$left" ] || { echo "FAIL: '$arguments' left $left"; exit 1; }
done
echo "ok"

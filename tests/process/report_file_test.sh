#!/usr/bin/env bash
# The report is written whole or not at all, and a console that cannot be
# written fails the run: a full device while the report or the geometry
# messages are written, two runs in one folder, standard output on a full
# device or closed. Usage: report_file_test.sh PROGRAM SOURCE_DIR
# A full device is a file-size limit here (ulimit -f, with SIGXFSZ ignored so
# that the write fails instead of killing the process).
set -u
program=$(realpath "$1") source=$(realpath "$2")
expected_bipole="$source/tests/cases/example-bipole-metric/SKYRUN.OUT"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
fresh() {  # a fresh working folder with the bipole example and an old report
  rm -rf "$work/run" && mkdir "$work/run" && cd "$work/run" || exit 1
  cp "$source/examples/bipole.dat" case.dat
  printf 'OLD REPORT\r\n' >SKYRUN.OUT
  echo case.dat >answer.txt
}
only_files() {  # the folder holds exactly the named files (no temporary left)
  local have
  have=$(ls -A | sort | tr '\n' ' ')
  [ "$have" = "$* " ] || fail "$what: folder holds $have"
}
run_capped() {  # runs with files limited to $1 KiB; standard error through a pipe
  (trap '' XFSZ && ulimit -f "$1" && exec "$program" <answer.txt 2>&1 >/dev/null) | cat >err.txt
  status=${PIPESTATUS[0]}
}
expect_fatal() {  # status 2, one line on standard error, the old report kept
  [ "$status" -eq 2 ] || fail "$what: exit $status"
  [ "$(wc -l <err.txt)" -eq 1 ] && [ "$(cat err.txt)" = "$1" ] ||
    fail "$what: standard error: $(cat err.txt)"
  [ "$(cat SKYRUN.OUT)" = $'OLD REPORT\r' ] || fail "$what: old report changed: $(head -c 200 SKYRUN.OUT)"
}

what="report on a full device"
fresh
run_capped 1
expect_fatal "ionbelt: cannot write the report file SKYRUN.OUT"
only_files SKYRUN.OUT answer.txt case.dat err.txt

what="geometry messages on a full device"
fresh
printf 'T1\nT2\nM\n15 1.5 15 1.8\n0 1 1\n0.1\n' >case.dat  # no bundle line
run_capped 0
expect_fatal "ionbelt: cannot write the report file SKYRUN.OUT"
only_files SKYRUN.OUT answer.txt case.dat err.txt

what="two runs in one folder"
# A slow case that writes a step-limit line early and has a short report, and
# the bipole example started while it computes: each report is whole, and the
# one left is that of the run that finished last.
fresh
{
  printf 'SLOW CASE: EVERY LINE RUNS TO THE STEP LIMIT\nT2\nM\n15 1.5 15 1.8\n-5 5 0.1\n0.0001\n'
  for i in $(seq 1 24); do printf 'B%d %d 10 1 30 0 400\n' "$i" $((i * 3)); done
} >slow.dat
echo slow.dat >slow-answer.txt
mkdir alone && (cd alone && cp ../slow.dat . && "$program" <../slow-answer.txt >/dev/null 2>&1)
"$program" <slow-answer.txt >slow-out.txt 2>&1 &
slow=$!
sleep 0.2
"$program" <answer.txt >out.txt 2>err.txt
status=$?
wait $slow
slow_status=$?
[ $status -eq 0 ] && [ $slow_status -eq 0 ] || fail "$what: exit $status and $slow_status"
if ! cmp -s SKYRUN.OUT alone/SKYRUN.OUT && ! cmp -s SKYRUN.OUT "$expected_bipole"; then
  fail "$what: the report is neither run's whole report ($(wc -c <SKYRUN.OUT) bytes)"
fi
rm -rf alone
only_files SKYRUN.OUT answer.txt case.dat err.txt out.txt slow-answer.txt slow-out.txt slow.dat

what="console on a full device"
fresh
"$program" <answer.txt >/dev/full 2>err.txt
status=$?
[ $status -eq 2 ] || fail "$what: exit $status"
[ "$(cat err.txt)" = "ionbelt: cannot write to the console" ] || fail "$what: $(cat err.txt)"
cmp -s SKYRUN.OUT "$expected_bipole" || fail "$what: the report was not written"

what="console closed"
fresh
"$program" <answer.txt >&- 2>err.txt
status=$?
[ $status -eq 2 ] || fail "$what: exit $status"
[ "$(cat err.txt)" = "ionbelt: cannot write to the console" ] || fail "$what: $(cat err.txt)"
cmp -s SKYRUN.OUT "$expected_bipole" || fail "$what: the report is not the example's"
only_files SKYRUN.OUT answer.txt case.dat err.txt

what="refused case, console closed"
fresh
printf 'T1\nT2\nX\n' >case.dat
"$program" <answer.txt >&- 2>err.txt
status=$?
expect_fatal "ionbelt: cannot write to the console"

[ $failed -eq 0 ] && echo "report file and console: all passed"
exit $failed

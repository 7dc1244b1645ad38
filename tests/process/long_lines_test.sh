#!/usr/bin/env bash
# Lines far longer than anyone types: a console answer is taken as its first
# 1 MiB, a case-file line longer than 1 MiB is a read failure at its place, and
# neither is ever held in memory whole. Usage: long_lines_test.sh PROGRAM
# SOURCE_DIR [LIMIT_MEMORY]; with LIMIT_MEMORY=1 the 300 MB lines are read with
# the address space limited to 100 MB (not under the sanitizers, which reserve
# far more address space than that).
set -u
program=$(realpath "$1") source=$(realpath "$2") limit_memory=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
run_limited() {  # runs the program with stdin from $1, output to out.txt
  if [ "$limit_memory" = 1 ]; then
    (ulimit -v 100000 && exec "$program") <"$1" >out.txt 2>err.txt
  else
    "$program" <"$1" >out.txt 2>err.txt
  fi
}
blanks() { head -c "$1" /dev/zero | tr '\0' ' '; }

# 1. A console answer of 300 MB: the name in its first 24 columns is used.
cp "$source/examples/bipole.dat" case.dat
mkfifo console
{ printf 'case.dat'; blanks 300000000; printf '\n'; } >console &
run_limited console
status=$?
kill $! 2>/dev/null; wait
[ $status -eq 0 ] || fail "300 MB console line: exit $status, $(cat err.txt)"
cmp -s SKYRUN.OUT "$source/tests/cases/example-bipole-metric/SKYRUN.OUT" ||
  fail "300 MB console line: the report differs from the example's"
rm -f SKYRUN.OUT console

# 2. A first title line of 300 MB in the case file: a read failure there.
mkfifo case.fifo
{ printf 'T'; blanks 300000000; printf '\nT2\nM\n15 1.5 15 1.8\n0 1 1\n0.1\nP 0 10 1 30 0 400\n'; } >case.fifo &
echo case.fifo >answer.txt
run_limited answer.txt
status=$?
kill $! 2>/dev/null; wait
[ $status -eq 1 ] || fail "300 MB title: exit $status, $(cat err.txt)"
printf '\n Enter Input Filename:  *** EOF OR FORMAT ERROR IN  TITLE ***\n' >expected.txt
cmp -s out.txt expected.txt || fail "300 MB title: console output $(cat out.txt)"
[ -s SKYRUN.OUT ] && fail "300 MB title: a report was written"
rm -f case.fifo SKYRUN.OUT

# 3. Bundle lines just within and just beyond 1 MiB: the first is read (its
# tail after the seventh value ignored), the second refuses the case with the
# geometry message of line 2 in the report.
{
  printf 'LONG LINES\nOF GEOMETRY\nM\n15 1.5 15 1.8\n0 1 1\n0.1\n'
  line='POS -6 15 4 30.5 45.7 500 '
  printf '%s' "$line"; blanks $((1048576 - ${#line})); printf '\r\n'
  line='NEG 6 15 4 30.5 45.7 -500 '
  printf '%s' "$line"; blanks $((1048577 - ${#line})); printf '\r\n'
} >case.dat
echo case.dat >answer.txt
"$program" <answer.txt >out.txt 2>err.txt
status=$?
[ $status -eq 1 ] || fail "long bundle line: exit $status, $(cat err.txt)"
printf ' *** ERROR IN LINE  2 OF GEOMETRY ***\r\n' >expected.txt
cmp -s SKYRUN.OUT expected.txt || fail "long bundle line: report $(cat SKYRUN.OUT)"

[ $failed -eq 0 ] && echo "long lines: all passed"
exit $failed

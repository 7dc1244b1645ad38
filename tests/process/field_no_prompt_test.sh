#!/usr/bin/env bash
# ionbelt-field never asks the mesh generator's questions nor reads standard
# input: with a case whose mesh made gmsh ask "Do you really want to
# continue?" on standard output and wait for the answer on standard input,
# and standard input a pipe that stays open, the run ends by itself, its
# standard output holds nothing but the program's CSV (no value NaN: the
# generator's flat triangles there are meshed again), and with --verbose the
# generator's messages go to standard error. (One run: it takes about a
# minute; the quiet runs of apps_field_tests show no message.)
# Usage: field_no_prompt_test.sh PROGRAM SOURCE_DIR
set -u
program=$(realpath "$1") source=$(realpath "$2")
work=$(mktemp -d)
holder=
trap '[ -n "$holder" ] && kill $holder 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
sed 's/^POS -6 15/POS -10000 15/; s/^NEG 6 15/NEG 10000 15/' "$source/examples/bipole.dat" >wide.dat
mkfifo stdin.fifo
sleep 600 >stdin.fifo &  # keeps the pipe open, writing nothing
holder=$!
for verbose in --verbose; do
  what="wide poles ${verbose:-quiet}"
  timeout 240 "$program" wide.dat --csv - --mesh-scale 3 $verbose <stdin.fifo >out.txt 2>err.txt
  status=$?
  case $status in
    0 | 4) ;;
    124) fail "$what: still running after 240 s (waiting on standard input?)" ;;
    *) fail "$what: status $status: $(head -c 300 err.txt)" ;;
  esac
  [ "$(head -n 1 out.txt)" = "x [m],ENOM [kV/m],EENH [kV/m],CURG [nA/m2],N+ [ions/cm3],N- [ions/cm3]" ] ||
    fail "$what: standard output does not begin with the CSV header: $(head -c 300 out.txt)"
  # The emission model and the losses follow the profile as comment lines.
  grep -v '^#' out.txt >rows.txt
  others=$(tail -n +2 rows.txt | grep -cv '^[-+0-9.e]*\(,[-+0-9.e]*\)\{5\}$')
  [ "$others" = 0 ] || fail "$what: $others lines on standard output are not CSV rows: $(tail -n +2 rows.txt | grep -v '^[-+0-9.e]*\(,[-+0-9.e]*\)\{5\}$' | head -c 300)"
  [ "$(wc -l <rows.txt)" = 62 ] || fail "$what: $(wc -l <rows.txt) lines of the profile on standard output, not 62"
  grep -qi "continue" out.txt err.txt && fail "$what: a question was asked"
  if [ -n "$verbose" ]; then
    grep -q "^gmsh: " err.txt || fail "$what: no message of the mesh generator on standard error"
  else
    grep -q "^gmsh: " err.txt && fail "$what: the mesh generator's messages without --verbose"
  fi
  grep -q "ENOM kV/m" err.txt || fail "$what: the table is not on standard error"
done
[ $failed -eq 0 ] && echo "field without prompts: all passed"
exit $failed

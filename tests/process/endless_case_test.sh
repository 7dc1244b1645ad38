#!/usr/bin/env bash
# A case "file" without line ends (/dev/zero) is refused at its first line as
# soon as that line passes 1 MiB, by the program (named at its prompt) and by
# both companions (named on their command line): status 1, never a hang.
# Usage: endless_case_test.sh IONBELT [COMPANION...]
set -u
failed=0
check() {  # what, status, stderr file
  [ "$2" -eq 1 ] || { echo "FAIL: $1: status $2 (124: still reading after 60 s)"; failed=1; }
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
echo /dev/zero | timeout 60 "$1" >out.txt 2>err.txt
check "$1" $?
grep -q "EOF OR FORMAT ERROR IN  TITLE" out.txt || { echo "FAIL: $1: $(cat out.txt)"; failed=1; }
shift
for companion in "$@"; do
  timeout 60 "$companion" /dev/zero </dev/null >out.txt 2>err.txt
  check "$companion" $?
  grep -q "^/dev/zero: \*\*\* EOF OR FORMAT ERROR IN  TITLE \*\*\*$" err.txt ||
    { echo "FAIL: $companion: $(cat err.txt)"; failed=1; }
done
exit $failed

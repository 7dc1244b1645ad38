#!/usr/bin/env bash
# A companion program that runs out of memory ends with status 2 and one
# line "<program>: out of memory" on standard error, also when the memory
# runs out inside a library's parallel region (the mesh generator): never an
# abort. Each program runs under a series of address-space limits; at every
# limit it either finishes (enough memory), cannot even be loaded (status
# 127), or reports the lack; at least one limit must show the report.
# Usage: out_of_memory_test.sh SOURCE_DIR PROGRAM ARGS... (not under the
# sanitizers, which reserve far more address space than any of these limits).
set -u
source=$(realpath "$1")
shift
program=$(realpath "$1")
shift
name=$(basename "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$source/examples/bipole.dat" .
failed=0 reported=0
for limit in 20000 30000 40000 60000 80000 100000 120000 160000 200000 300000; do
  (ulimit -v $limit && exec "$program" "$@") </dev/null >out.txt 2>err.txt
  status=$?
  case $status in
    0 | 127) ;;
    2)
      if [ "$(cat err.txt)" = "$name: out of memory" ]; then
        reported=1
      else
        echo "FAIL: limit $limit: status 2 with: $(head -c 300 err.txt)"
        failed=1
      fi
      ;;
    *)
      echo "FAIL: limit $limit: status $status: $(head -c 300 err.txt)"
      failed=1
      ;;
  esac
done
[ $reported = 1 ] || { echo "FAIL: no limit made $name report that it ran out of memory"; failed=1; }
exit $failed

#!/usr/bin/env bash
# Lists the inputs among the crashes a `-fork -ignore_crashes` run of fuzz_xls_reader kept whose
# fault is NOT inside FreeXL (and every slow input), so that a fault of our own is never lost among
# the library's:  fuzz/outside_freexl.sh build-fuzz/fuzz/fuzz_xls_reader CRASHES/xls_reader/*
# Exits 1 when it lists any.
set -uo pipefail
target=$1
shift
found=0
for input in "$@"; do
    [ -f "$input" ] || continue # an unmatched pattern: nothing was kept
    case $(basename "$input") in
    timeout-* | slow-*) echo "$input: slow"; found=1; continue ;;
    esac
    report=$("$target" "$input" 2>&1) && continue # it no longer fails
    # The faulting frame: #0, or #1 when #0 is the sanitizer's interceptor of a libc call.
    first=$(grep -m1 -E '^ +#0 ' <<<"$report")
    second=$(grep -m1 -E '^ +#1 ' <<<"$report")
    if grep -q 'libfreexl\.so' <<<"$first" || { grep -q '__interceptor_' <<<"$first" && grep -q 'libfreexl\.so' <<<"$second"; }; then
        continue
    fi
    echo "$input: $(grep -m1 'ERROR:\|SUMMARY:' <<<"$report")"
    found=1
done
exit $found

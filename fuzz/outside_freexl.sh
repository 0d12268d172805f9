#!/usr/bin/env bash
# Lists the inputs among the crashes a `-fork -ignore_crashes` run of fuzz_xls_reader kept whose
# fault is NOT inside FreeXL (and every slow input), so that a fault of our own is never lost among
# the library's:  fuzz/outside_freexl.sh build-fuzz/fuzz/fuzz_xls_reader CRASHES/xls_reader/*
# Exits 1 when it lists any.
# Some crashes come back only now and then (a stack overflow depends on where the stack lands):
# each input is run up to TRIES times (20 unless set) before it counts as no longer failing.
set -uo pipefail
target=$1
shift
tries=${TRIES:-20}
found=0
for input in "$@"; do
    [ -f "$input" ] || continue # an unmatched pattern: nothing was kept
    case $(basename "$input") in
    timeout-* | slow-*) echo "$input: slow"; found=1; continue ;;
    esac
    failed=0
    for ((run = 1; run <= tries; run++)); do
        report=$("$target" -malloc_limit_mb=512 "$input" 2>&1) || { failed=1; break; }
    done
    if [ $failed -eq 0 ]; then
        echo "$input: no failure in $tries runs" >&2
        continue
    fi
    # The faulting frame: the first one that is not the sanitizer's, libFuzzer's or an allocation
    # or libc call the sanitizer intercepts (an oversized allocation is reported from malloc).
    frame=$(grep -E '^ +#[0-9]+ ' <<<"$report" |
        grep -v -E 'fuzzer::|__sanitizer|__asan|__lsan|__interceptor_| in (malloc|calloc|realloc) ' | head -1)
    grep -q 'libfreexl\.so' <<<"$frame" && continue
    echo "$input: $(grep -m1 'ERROR:\|SUMMARY:' <<<"$report")${frame:+ at ${frame#* in }}"
    found=1
done
exit $found

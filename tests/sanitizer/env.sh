# Sanitizer settings of the sanitizer build's test run and of the fuzz
# targets; sourced by scripts/test and scripts/fuzz.
sanitizer_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# fast_unwind_on_malloc=0: Qt and the engine are built without frame
# pointers, and only whole allocation stacks let lsan.supp name Qt's leaks
# exactly.
# new_delete_type_mismatch=0: the web engine deletes an object through a base
# whose size differs (a sized delete inside Chromium). The check sees sized
# deletes only, and clang 14 emits none for our code
# (-fsized-deallocation is off by default), so it only ever finds the engine's.
# intercept_tls_get_addr=0: clang 14's runtime guesses where a dynamic TLS
# block starts from a header glibc stopped writing long ago; with glibc 2.36 it
# can read any word of the heap as the block's bounds, and the leak checker's
# tracer then scans a range like 0x85c1-0x8000096c3 and crashes at exit (7 of
# 10 runs of a test that opens an article page). Without the interception the
# checker scans no dynamic TLS; only libraries loaded later have any, none of
# them ours.
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:new_delete_type_mismatch=0:abort_on_error=0:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$sanitizer_dir/lsan.supp:print_suppressions=0"
# The first finding ends the process, so a test cannot pass over one.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$sanitizer_dir/ubsan.supp"
# The instrumented build runs several times slower; waits in the tests get
# longer limits (they only matter when a test fails).
export CAMPUS_TEST_TIMEOUT_SCALE=5

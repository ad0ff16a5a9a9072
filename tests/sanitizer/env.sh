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
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:new_delete_type_mismatch=0:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$sanitizer_dir/lsan.supp:print_suppressions=0"
# The first finding ends the process, so a test cannot pass over one.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$sanitizer_dir/ubsan.supp"
# The instrumented build runs several times slower; waits in the tests get
# longer limits (they only matter when a test fails).
export CAMPUS_TEST_TIMEOUT_SCALE=5

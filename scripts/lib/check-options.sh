# How the scripts build and run the checks: the warnings choice and the sanitizers' options.
# Source it: . "$(dirname "$0")/lib/check-options.sh"

# Prints the value for -DSONGSAVER_WERROR: ON on CI (CI=true), where a new warning must fail
# the run, OFF elsewhere.
werror_choice() {
  if [ "${CI:-}" = true ]; then echo ON; else echo OFF; fi
}

# The sanitizers' options for running the tests of a sanitizer build.
# intercept_tls_get_addr=0: the leak checker's own record of dynamic TLS (the TLS of the
# libraries songsaver loads at run time, the window module and Qt) can hold a bogus range that
# crashes it while it stops the threads ("Tracer caught signal 11"); without the record, that
# TLS is still found through the heap blocks that hold it.
export_sanitizer_options() {
  local top
  top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0
  export LSAN_OPTIONS=suppressions=$top/tests/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
}

# For a Qt program on X: libxkbcommon-x11 passes strndup buffers that are not NUL-terminated,
# which is allowed but trips AddressSanitizer's strict string checks in sanitizer builds.
allow_unterminated_x_strings() {
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0"
}

// The defaults of the sanitized build, compiled into each of its programs so that a
// test, a benchmark or the program started by hand halts on the first report, whatever
// the environment says; an option set in ASAN_OPTIONS, LSAN_OPTIONS or UBSAN_OPTIONS
// still wins.

extern "C" {

// Leaks are checked when a program ends. A picture too large for memory comes back as
// a failed allocation, as it does outside the sanitizer, so its reader can refuse it.
const char* __asan_default_options()
{
    return "halt_on_error=1:detect_leaks=1:allocator_may_return_null=1:detect_stack_use_after_return=1"
           ":strict_init_order=1:check_initialization_order=1";
}

// Only leaks of the system's libraries are let pass, each named in the file.
const char* __lsan_default_options()
{
    return "suppressions=" TVX_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}
}

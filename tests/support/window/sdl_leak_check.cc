// Linked into the test programs that start SDL (tests/cmake/window_display.cmake).
//
// In the sanitizer build every other test program runs with the leak checker.
// These do not by default: the SDL, D-Bus and Mesa threads they start keep
// allocations for the life of the process, built without frame pointers, so
// the checker's fast unwinder cannot tell they are the system's (a suppression
// cannot match them), and its complete unwinder deadlocks against Mesa's
// threads. ASAN_OPTIONS=detect_leaks=1 still turns it on for them.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

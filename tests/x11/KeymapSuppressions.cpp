// Linked into every test executable that starts the toolkit on an X display.
//
// The toolkit's keymap library copies the server's four-letter key names, packed without terminators, with
// strndup; the strict string checks that scripts/test asks of the sanitizer read such a name as a whole C string
// and report an overflow at the end of the reply. Only reports from inside that library are left out.
extern "C" const char* __asan_default_suppressions();
extern "C" const char* __asan_default_suppressions() {
    return "interceptor_via_lib:libxkbcommon-x11.so\n";
}

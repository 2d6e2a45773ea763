// Linked into every test executable of a ThreadSanitizer build. Qt's libraries
// are not instrumented, so TSan cannot see their own synchronisation and
// reports races inside them (image decoding threads, painting); those are not
// ours to act on. Our code stays fully checked.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n"
           "race:libQt6Core.so.6\n"
           "race:libQt6Gui.so.6\n"
           "race:libQt6Widgets.so.6\n";
}

// Linked into every test executable of a ThreadSanitizer build, and into the
// program that the smoke tests run. Qt's libraries, the GLib event loop under
// Qt's, libdbus under Qt's D-Bus and the font libraries under Qt's text (the
// surfaces' drawing runs on pool threads) are not instrumented, so TSan cannot see
// their own synchronisation and reports races inside them (image decoding
// threads, painting, TLS and bus threads); those are not ours to act on. Only
// reports whose innermost frame lies in those libraries are dropped: a race in
// our own code stays reported even when Qt's event loop called it, as it calls
// every handler of the user-interface thread.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n"
           "called_from_lib:libQt6DBus.so.6\n"
           "called_from_lib:libQt6Network.so.6\n"
           "called_from_lib:libglib-2.0.so.0\n"
           "called_from_lib:libdbus-1.so.3\n"
           "called_from_lib:libharfbuzz.so.0\n"
           "called_from_lib:libfreetype.so.6\n"
           "race_top:libQt6Core.so.6\n"
           "race_top:libQt6Gui.so.6\n"
           "race_top:libQt6Widgets.so.6\n"
           "race_top:libQt6DBus.so.6\n"
           "race_top:libQt6Network.so.6\n"
           "race_top:libglib-2.0.so.0\n"
           "race_top:libdbus-1.so.3\n"
           "race_top:libharfbuzz.so.0\n"
           "race_top:libfreetype.so.6\n"
           "deadlock:libdbus-1.so.3\n";
}

// Tests start helper processes (a TLS server, the program itself) from
// threaded processes; the child only execs, so it may start threads of its own.
extern "C" const char* __tsan_default_options()
{
    return "die_after_fork=0";
}

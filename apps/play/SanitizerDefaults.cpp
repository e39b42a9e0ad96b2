// Built into the player only in the sanitizer build. The player loads the system's
// display, OpenGL and sound libraries, which keep a little memory until exit (D-Bus, the
// GL driver, ALSA) and are unloaded before the leak check could name them, so their
// reports would make every run of the player fail. Our own code's leaks are checked by
// the test programs, which keep leak detection on.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

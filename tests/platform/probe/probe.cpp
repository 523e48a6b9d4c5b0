// A library for the loading tests: tells which build of it was loaded.
extern "C" __attribute__((visibility("default"))) const char* probe_name() { return PROBE_NAME; }

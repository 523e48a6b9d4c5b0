#pragma once
// How a target reports what it found: one line on standard error, then an
// abort, which libFuzzer takes as a crash (it saves the input and stops).

namespace kelt_fuzz {

[[noreturn]] void Finding(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Run once just before the abort of a finding (a target's scratch tree goes
// then: an abort skips the handlers of exit).
void BeforeFinding(void (*cleanup)());

}  // namespace kelt_fuzz

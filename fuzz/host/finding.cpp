/*
 * Writes a report to standard error behind a marked prefix, flushes it, runs the cleanup set by
 * BeforeFinding and then aborts.
 */
#include "finding.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <utility>

namespace kelt_fuzz {
namespace {
void (*g_beforeAbort)() = nullptr;
}  // namespace

void BeforeFinding(void (*cleanup)()) { g_beforeAbort = cleanup; }

void Finding(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    fprintf(stderr, "\n==kelt-fuzz== FINDING: ");
    vfprintf(stderr, format, ap);
    fprintf(stderr, "\n");
    va_end(ap);
    fflush(stderr);
    // The hook is cleared before it runs, so a finding raised inside the cleanup aborts at once
    // instead of running it again.
    if (auto before = std::exchange(g_beforeAbort, nullptr)) before();
    abort();
}

}  // namespace kelt_fuzz

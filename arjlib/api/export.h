#pragma once
// Marks a function as an export of the shared object, with C linkage.
#define KELT_EXPORT extern "C" __attribute__((visibility("default")))

#pragma once
// The libFuzzer entry points of a target: KELT_FUZZ_TARGET(Body, separator)
// sets the host up once, runs Body(Input&) for every input with the checks
// around it, and mutates inputs as archives (`separator`, or nullptr,
// parts the pieces of a volume set).
#include "host/kelt_host.h"
#include "host/mutator.h"

#define KELT_FUZZ_TARGET(body, separator)                                                        \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {                               \
        kelt_fuzz::Setup(*argc, *argv);                                                          \
        return 0;                                                                                \
    }                                                                                            \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {                    \
        return kelt_fuzz::Drive(data, size, body);                                               \
    }                                                                                            \
    extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) { \
        return kelt_fuzz::MutateArchive(data, size, maxSize, seed, separator);                   \
    }

// libFuzzer entry: see fuzz_inputs.h.
#include <cstdio>
#include <cstdlib>

#include "fuzz_inputs.h"

// A non-empty answer from ScriptFileBytes is printed and then aborts, so the crash names which
// part of the round trip failed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string broken = bv::fuzz::ScriptFileBytes(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "script: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}

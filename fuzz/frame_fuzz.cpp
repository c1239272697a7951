// libFuzzer entry: see fuzz_inputs.h.
#include <cstdio>
#include <cstdlib>

#include "fuzz_inputs.h"

// Any non-empty answer names the broken property; it is printed before the abort so the crash
// report carries the reason.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string broken = bv::fuzz::FramePictureBytes(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "frame: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}

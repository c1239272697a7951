#pragma once
// The flags of one running job. The GUI thread sets CancelRequested while the
// worker polls it, so the flags are atomic.

#include <atomic>

namespace bv {

struct RenderState {
    std::atomic<bool> busy{false};
    std::atomic<bool> cancelRequested{false};
    std::atomic<bool> progressSuppressed{false};

    // The idle step: everything a finished or interrupted job left set is cleared.
    void OnIdleReset() {
        cancelRequested = false;
        busy = false;
        progressSuppressed = false;
    }
};

}  // namespace bv

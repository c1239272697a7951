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

// Keeps busy set while a run is in progress, whichever way it ends.
class BusyScope {
  public:
    explicit BusyScope(RenderState& state) : state_(state) { state_.busy = true; }
    ~BusyScope() { state_.busy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    RenderState& state_;
};

}  // namespace bv

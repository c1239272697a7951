#pragma once
// Records what a kernel or driver hands to the outside world through a
// RenderContext, in order: progress reports, event runs and partial pictures.

#include <functional>
#include <string>
#include <vector>

#include "core/render_context.h"

namespace bv::test {

class CallRecorder {
  public:
    // "P current/total phase/count", "E" for events, "S" for a partial picture.
    std::vector<std::string> calls;
    // Called after each recorded event run (for instance to request a cancellation).
    std::function<void(int eventIndex)> onEvent;

    explicit CallRecorder(RenderContext& ctx) {
        ctx.SetProgressHook([this](int current, int total, int phase, int count) {
            calls.push_back("P " + std::to_string(current) + "/" + std::to_string(total) + " " +
                            std::to_string(phase) + "/" + std::to_string(count));
        });
        ctx.SetEventHook([this] {
            calls.push_back("E");
            if (onEvent) onEvent(events_);
            ++events_;
        });
        ctx.SetPartialHook([this](const RasterImage&) { calls.push_back("S"); });
    }

  private:
    int events_ = 0;
};

}  // namespace bv::test

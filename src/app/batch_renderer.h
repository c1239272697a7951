#pragma once
// A batch renderer over an engine session: the session's style, slots,
// finishing, frame, text and brushes draw every picture of a batch, each from
// the same generator state and without asking before a stop.

#include <cstdint>
#include <memory>
#include <string>

#include "app/render_session.h"
#include "automation/batch_run.h"

namespace bv {

class SessionBatchRenderer : public BatchRenderer {
  public:
    // seed: the generator's state at the start of every picture. The session's
    // progress stops each picture at stopPercentage (100: never).
    SessionBatchRenderer(std::unique_ptr<EngineSession> session, uint32_t seed,
                         int stopPercentage = ProgressReporter::kDefaultStopPercentage);

    EngineSession& Session() { return *session_; }

    RenderState& State() override { return session_->State(); }
    void SetProgressView(ProgressView* view) override { session_->Reporter().SetView(view); }
    Status Render(const RasterImage& source, RasterImage& result) override;
    std::string StyleName() const override;

  private:
    std::unique_ptr<EngineSession> session_;
    uint32_t seed_;
};

}  // namespace bv

/*
 * Runs batch pictures through an engine session. The constructor makes the session's reporter
 * unattended and sets its stop percentage. Each Render reseeds the generator before rendering, so
 * every picture starts from the same random state.
 */
#include "app/batch_renderer.h"

#include "styles/catalogue.h"

namespace bv {

SessionBatchRenderer::SessionBatchRenderer(std::unique_ptr<EngineSession> session, uint32_t seed,
                                           int stopPercentage)
    : session_(std::move(session)), seed_(seed) {
    session_->Reporter().SetUnattended(true);
    session_->Reporter().SetStopPercentage(stopPercentage);
}

Status SessionBatchRenderer::Render(const RasterImage& source, RasterImage& result) {
    session_->Random().SeedRandom(seed_);
    return session_->Render(source, result);
}

std::string SessionBatchRenderer::StyleName() const {
    return EnglishStyleName(session_->Parameters().code());
}

}  // namespace bv

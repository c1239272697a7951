/*
 * Maps each style code to its run function in a fixed table, builds the standard table once from
 * the catalogue, and runs a code's procedure with busy state and finishing options set. It also
 * holds small helpers that the runs share.
 */
#include "styles/run_procedure.h"

#include <new>
#include <string>

#include "core/render_state.h"

namespace bv {

RunRegistry RunRegistry::FromCatalogue() {
    RunRegistry registry;
    for (StyleCode code = 0; code < kStyleCount; ++code) registry.Register(code, RunOf(code));
    return registry;
}

void RunRegistry::Register(StyleCode code, RunFunction run) {
    if (!IsStyleCode(code) || run == nullptr) return;
    // The entry carries the catalogue's procedure name even when a test registers its own run.
    entries_[static_cast<size_t>(code)] = RunEntry{code, StyleInfo(code).procedure, run};
}

const RunEntry* RunRegistry::Find(StyleCode code) const {
    if (!IsStyleCode(code)) return nullptr;
    const RunEntry& entry = entries_[static_cast<size_t>(code)];
    // Default entries have a null run, so codes that were never registered read as unavailable.
    return entry.run != nullptr ? &entry : nullptr;
}

const RunRegistry& StandardRuns() {
    // Built on first use and kept for the rest of the program.
    static const RunRegistry kRegistry = RunRegistry::FromCatalogue();
    return kRegistry;
}

RasterImage WorkingCopy(const RasterImage& source) {
    RasterImage copy = source;
    if (copy.format() != PixelFormat::Bgr24) copy.SetFormat(PixelFormat::Bgr24);
    return copy;
}

Status CheckSource(const RasterImage& source) {
    if (source.empty()) return Status::Error("There is no source picture to paint.");
    return Status::Ok();
}

MeanColourRgb SourceMeanColour(const RunInputs& in) {
    return in.sourceMean ? *in.sourceMean : MeanColour(in.source);
}

Status RunStyle(const RunRegistry& registry, StyleCode code, RunInputs& inputs) {
    if (!IsStyleCode(code))
        return Status::Error("There is no drawing style with code " + std::to_string(code) + ".");
    const RunEntry* entry = registry.Find(code);
    if (entry == nullptr) return Status::Error(kStyleNotAvailableMessage);
    BusyScope busy(inputs.ctx.State());
    // This is set before the run because FinishingTail applies the finishing options held by the
    // context.
    inputs.ctx.Finishing() = inputs.params.finishing;
    try {
        return entry->run(inputs);
    } catch (const std::bad_alloc&) {
        return Status::Error(kMemoryFailureMessage);
    }
}

}  // namespace bv

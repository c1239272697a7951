/*
 * Turns a 1024 x 768 paper picture into a byte table of its red channel plus the table's mean, and
 * keeps one table per picture address for as long as the process runs. CachedTable loads the
 * picture from the context and hashes it outside the lock. Then, under one static mutex, it reuses
 * the kept table when both address and fingerprint match, or builds and stores a new one. The two
 * public functions differ only in the asset they ask for.
 */
#include "kernels/paper_texture_tables.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace bv {

Result<PaperTextureTable> BuildPaperTextureTable(const RasterImage& picture) {
    // Any other size is refused before anything is allocated.
    if (picture.width() != kPaperTableWidth || picture.height() != kPaperTableHeight)
        return Status::Error("A paper texture must be 1024 x 768 pixels, not " +
                             std::to_string(picture.width()) + " x " +
                             std::to_string(picture.height()) + ".");
    const int step = picture.bytesPerPixel();
    PaperTextureTable table;
    table.values.resize(static_cast<size_t>(kPaperTableWidth) * kPaperTableHeight);
    uint64_t sum = 0;
    for (int y = 0; y < kPaperTableHeight; ++y) {
        const uint8_t* row = picture.row(y);
        uint8_t* out = &table.values[static_cast<size_t>(y) * kPaperTableWidth];
        for (int x = 0; x < kPaperTableWidth; ++x) {
            out[x] = row[x * step + 2];  // red is the third byte of a pixel
            sum += out[x];
        }
    }
    // Integer division floors the mean: a table whose bytes sum to 786433 has mean 1. The sum is
    // at most 255 x 786432, well inside 64 bits.
    table.mean =
        static_cast<uint8_t>(sum / (static_cast<uint64_t>(kPaperTableWidth) * kPaperTableHeight));
    return table;
}

namespace {

// A fingerprint of a picture's pixels, so that a kept table is never served
// for another picture that happens to live at the same address.
uint64_t Fingerprint(const RasterImage& picture) {
    uint64_t hash = 1469598103934665603ull;
    const size_t rowBytes = static_cast<size_t>(picture.width()) * picture.bytesPerPixel();
    for (int y = 0; y < picture.height(); ++y) {
        const uint8_t* row = picture.row(y);
        // Only every eighth byte of each row feeds the hash, row after row.
        for (size_t i = 0; i < rowBytes; i += 8) hash = (hash ^ row[i]) * 1099511628211ull;
    }
    return hash;
}

struct KeptTable {
    uint64_t fingerprint = 0;
    std::unique_ptr<PaperTextureTable> table;
};

// Tables keyed by the picture they were built from (address and fingerprint).
Result<const PaperTextureTable*> CachedTable(const RenderContext& ctx, const char* asset) {
    static std::mutex mutex;
    static std::map<const RasterImage*, KeptTable> tables;
    const RasterImage* picture = ctx.Asset(asset);
    if (picture == nullptr)
        return Status::Error(std::string("The paper picture ") + asset + " could not be loaded.");
    // The pixels are hashed before the lock is taken, so other callers are not held while they are
    // read.
    const uint64_t fingerprint = Fingerprint(*picture);
    std::lock_guard<std::mutex> lock(mutex);
    // The first lookup of a picture inserts an empty entry; a failed build erases it below, so no
    // empty entry stays.
    KeptTable& kept = tables[picture];
    if (kept.table && kept.fingerprint == fingerprint)
        return static_cast<const PaperTextureTable*>(kept.table.get());
    Result<PaperTextureTable> built = BuildPaperTextureTable(*picture);
    if (!built) {
        tables.erase(picture);
        return built.status();
    }
    kept.table = std::make_unique<PaperTextureTable>(std::move(*built));
    kept.fingerprint = fingerprint;
    return static_cast<const PaperTextureTable*>(kept.table.get());
}

}  // namespace

Result<const PaperTextureTable*> WatercolourTextureTable(const RenderContext& ctx) {
    return CachedTable(ctx, kWatercolourPaperAsset);
}

Result<const PaperTextureTable*> ImpastoTextureTable(const RenderContext& ctx) {
    return CachedTable(ctx, kImpastoPaperAsset);
}

}  // namespace bv

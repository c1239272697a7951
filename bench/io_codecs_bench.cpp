// Encoding and decoding speed of the picture codecs on photograph-like pictures
// (the undo history encodes and decodes a JPEG on every step).

#include <benchmark/benchmark.h>

#include "bench_images.h"
#include "io/bmp_codec.h"
#include "io/jpeg_codec.h"
#include "io/png_codec.h"

namespace {

using bv::RasterImage;

// Builds the picture once, outside the timed loop, with range(0) as its width and range(1) as its
// height, then encodes it on every iteration; only the encode call and the size read are timed.
template <typename Encode>
void RunEncode(benchmark::State& state, Encode encode) {
    const RasterImage image = bv::bench::MakeBenchImage(static_cast<int>(state.range(0)),
                                                        static_cast<int>(state.range(1)));
    // Holds the byte count of the latest encoding, which becomes the MB counter after the loop.
    size_t bytes = 0;
    for (auto _ : state) {
        auto encoded = encode(image);
        bytes = encoded->size();
        benchmark::DoNotOptimize(encoded);
    }
    // Reported in millions of bytes: an encoding of 3,600,000 bytes shows as 3.6.
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    // Items are pixels, so the rate is pixels per second; a 4000 x 3000 picture adds 12,000,000
    // per iteration.
    state.SetItemsProcessed(state.iterations() * image.width() * image.height());
}

// Encodes the picture once before timing with the matching encoder, so every iteration decodes the
// same byte buffer and only decoding is measured.
template <typename Encode, typename Decode>
void RunDecode(benchmark::State& state, Encode encode, Decode decode) {
    const RasterImage image = bv::bench::MakeBenchImage(static_cast<int>(state.range(0)),
                                                        static_cast<int>(state.range(1)));
    const std::vector<uint8_t> bytes = *encode(image);
    for (auto _ : state) {
        auto decoded = decode(bytes.data(), bytes.size());
        // A failed decode marks the run as failed, so its timing is not reported as a result.
        if (!decoded.ok()) state.SkipWithError(decoded.message().c_str());
        benchmark::DoNotOptimize(decoded);
    }
    state.SetItemsProcessed(state.iterations() * image.width() * image.height());
}

// Each encoder is a named lambda, so one object serves both the encode benchmark and, as the
// source of the bytes, the decode benchmark; EncodeJpeg is called without a quality argument.
auto JpegEncoder = [](const RasterImage& image) { return bv::EncodeJpeg(image); };
auto PngEncoder = [](const RasterImage& image) { return bv::EncodePng(image); };
auto BmpEncoder = [](const RasterImage& image) { return bv::EncodeBmp(image); };

void BM_EncodeJpeg95(benchmark::State& state) {
    RunEncode(state, JpegEncoder);
}
void BM_DecodeJpeg(benchmark::State& state) {
    RunDecode(state, JpegEncoder, [](const uint8_t* d, size_t n) { return bv::DecodeJpeg(d, n); });
}
void BM_EncodePng(benchmark::State& state) {
    RunEncode(state, PngEncoder);
}
void BM_DecodePng(benchmark::State& state) {
    RunDecode(state, PngEncoder, [](const uint8_t* d, size_t n) { return bv::DecodePng(d, n); });
}
void BM_EncodeBmp(benchmark::State& state) {
    RunEncode(state, BmpEncoder);
}
void BM_DecodeBmp(benchmark::State& state) {
    RunDecode(state, BmpEncoder, [](const uint8_t* d, size_t n) { return bv::DecodeBmp(d, n); });
}

}  // namespace

// AddBenchSizes supplies the width and height pairs that the runners read as range(0) and
// range(1).
BENCHMARK(BM_EncodeJpeg95)->Apply(bv::bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg)->Apply(bv::bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePng)->Apply(bv::bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePng)->Apply(bv::bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeBmp)->Apply(bv::bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBmp)->Apply(bv::bench::AddBenchSizes)->Unit(benchmark::kMillisecond);

// The GUI thread's share of showing a 12 MP picture in the main window's
// panels: a repaint after a pan, after a zoom step, and the update for one
// partial picture of a running render. Runs on the offscreen platform.
//
// The picture is a real 12 MP photograph when BRUSHVALE_BENCH_PHOTO names
// one (bench/photos.sh makes them), else the synthetic bench picture.
//
// Beside each step as the program takes it, the former way, for comparison:
// a zoom step that scaled the picture on the GUI thread, and a partial
// picture copied and converted there.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <memory>

#include "../bench_images.h"
#include "document/document.h"
#include "io/jpeg_codec.h"
#include "ui/image_convert.h"
#include "ui/picture_panels.h"
#include "ui/shared_picture.h"

namespace {

using bv::ui::PicturePanel;
using bv::ui::PicturePanels;

const bv::RasterImage& TwelveMegapixels() {
    static const bv::RasterImage picture = [] {
        if (const char* path = std::getenv("BRUSHVALE_BENCH_PHOTO")) {
            const QImage photo(QString::fromLocal8Bit(path));
            if (!photo.isNull()) return bv::ui::FromQImage(photo);
        }
        return bv::bench::MakeBenchImage(bv::bench::kBenchSizes[2].width,
                                         bv::bench::kBenchSizes[2].height);
    }();
    return picture;
}

// Both panels of a 1366 x 700 main window area, showing the picture.
struct Panels {
    explicit Panels(const bv::RasterImage& picture) {
        panels.resize(1366, 700);
        panels.show();
        const QImage shown = bv::ui::ToQImage(picture);
        panels.SetSource(shown);
        panels.SetResult(shown);
    }
    // What the window system would do: paint both panels into a frame.
    void Paint() {
        panels.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    // Lets the scaling threads' pictures arrive.
    void WaitForScaling() {
        while (panels.SourcePanel()->ScalingPending() || panels.ResultPanel()->ScalingPending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    PicturePanels panels;
    QImage frame{1366, 700, QImage::Format_RGB32};
};

void BM_PanRepaint(benchmark::State& state) {
    const bv::RasterImage& picture = TwelveMegapixels();
    Panels p(picture);
    p.panels.SetZoom(static_cast<int>(state.range(0)));
    p.Paint();
    p.WaitForScaling();
    int step = 0;
    for (auto _ : state) {
        p.panels.PanBoth(QPoint((step++ % 2) ? 7 : -7, 3));
        p.Paint();
    }
}

// A click on zoom in or out: a new displayed size. The paint asks the scaling
// threads for the new scale and shows the previous one stretched meanwhile.
void BM_ZoomStepRepaint(benchmark::State& state) {
    const bv::RasterImage& picture = TwelveMegapixels();
    Panels p(picture);
    int step = 0;
    for (auto _ : state) {
        p.panels.SetZoom((step++ % 2) ? 20 : 22);
        p.Paint();
        state.PauseTiming();
        p.WaitForScaling();
        state.ResumeTiming();
    }
}

// The same step until the new scale is shown: the scaling threads' work,
// their pictures taken over, and the repaint (wall time).
void BM_ZoomStepUntilShown(benchmark::State& state) {
    const bv::RasterImage& picture = TwelveMegapixels();
    Panels p(picture);
    int step = 0;
    for (auto _ : state) {
        p.panels.SetZoom((step++ % 2) ? 20 : 22);
        p.Paint();
        p.WaitForScaling();
        p.Paint();
    }
}

// The former zoom step: both pictures scaled smoothly on the GUI thread.
void BM_ZoomStepScaledOnGuiThread(benchmark::State& state) {
    const bv::RasterImage& picture = TwelveMegapixels();
    Panels p(picture);
    int step = 0;
    for (auto _ : state) {
        const int zoom = (step++ % 2) ? 20 : 22;
        const QSize size(picture.width() * zoom / 100, picture.height() * zoom / 100);
        for (PicturePanel* panel : {p.panels.SourcePanel(), p.panels.ResultPanel()})
            benchmark::DoNotOptimize(
                bv::ui::DisplayScaler::Scale(panel->Picture(), size, 1, true).constBits());
        p.panels.SetZoom(zoom);
        p.Paint();
        state.PauseTiming();
        p.WaitForScaling();
        state.ResumeTiming();
    }
}

// One partial picture during a render at 100 %: the worker's copy arrives
// shared, the panel shows it without a copy and repaints.
void BM_PartialPictureUpdate(benchmark::State& state) {
    const bv::RasterImage& picture = TwelveMegapixels();
    Panels p(picture);
    p.panels.SetZoom(100);  // a render runs at 100 %
    p.panels.CentreBoth();
    for (auto _ : state) {
        state.PauseTiming();
        auto partial = std::make_shared<const bv::RasterImage>(picture);  // made on the worker
        state.ResumeTiming();
        p.panels.SetResult(bv::ui::SharedPictureImage(std::move(partial)));
        p.Paint();
    }
}

// The former partial picture: copied and converted on the GUI thread.
void BM_PartialPictureCopiedOnGuiThread(benchmark::State& state) {
    const bv::RasterImage& picture = TwelveMegapixels();
    Panels p(picture);
    p.panels.SetZoom(100);
    p.panels.CentreBoth();
    for (auto _ : state) {
        bv::RasterImage kept = picture;
        p.panels.SetResult(bv::ui::ToQImage(kept));
        p.Paint();
    }
}

// A finished render recorded and shown: the result goes into the document
// with its history copy (already encoded on the worker when range(0) is 1, as
// the program does; encoded here when 0, the former way), then it is converted
// for the result panel and painted.
void BM_FinishedRenderRecorded(benchmark::State& state) {
    const bv::RasterImage& picture = TwelveMegapixels();
    Panels p(picture);
    bv::Document doc;
    if (!doc.Start(picture, picture).ok()) state.SkipWithError("the document did not start");
    bv::Result<std::vector<uint8_t>> jpeg = bv::EncodeJpeg(picture, bv::kJpegSaveQuality);
    if (!jpeg.ok()) state.SkipWithError("no JPEG");
    const bool encodedOnWorker = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        bv::RasterImage handedOver = picture;  // the worker's picture
        std::vector<uint8_t> snapshot = encodedOnWorker ? *jpeg : std::vector<uint8_t>();
        state.ResumeTiming();
        if (!doc.RecordRender(std::move(handedOver), "Ink", std::move(snapshot)).ok())
            state.SkipWithError("not recorded");
        p.panels.SetResult(bv::ui::ToQImage(doc.ResultImage()));
        p.Paint();
    }
}

// Pans at a zoom that shows the whole picture (20 %) and at 100 %.
BENCHMARK(BM_PanRepaint)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStepRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStepUntilShown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZoomStepScaledOnGuiThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartialPictureUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartialPictureCopiedOnGuiThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishedRenderRecorded)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The GUI thread's share of showing a 12 MP picture in the main window's
// panels: a repaint after a pan, after a zoom step, and the update for one
// partial picture of a running render. Runs on the offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "../bench_images.h"
#include "ui/image_convert.h"
#include "ui/picture_panels.h"

namespace {

using bv::ui::PicturePanels;

const bv::RasterImage& TwelveMegapixels() {
    static const bv::RasterImage picture = bv::bench::MakeBenchImage(
        bv::bench::kBenchSizes[2].width, bv::bench::kBenchSizes[2].height);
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
    PicturePanels panels;
    QImage frame{1366, 700, QImage::Format_RGB32};
};

void BM_PanRepaint(benchmark::State& state) {
    const bv::RasterImage& picture = TwelveMegapixels();
    Panels p(picture);
    p.panels.SetZoom(static_cast<int>(state.range(0)));
    p.Paint();
    int step = 0;
    for (auto _ : state) {
        p.panels.PanBoth(QPoint((step++ % 2) ? 7 : -7, 3));
        p.Paint();
    }
}

void BM_ZoomStepRepaint(benchmark::State& state) {
    const bv::RasterImage& picture = TwelveMegapixels();
    Panels p(picture);
    int step = 0;
    for (auto _ : state) {
        // A click on zoom in or out: a new displayed size, so new scaled pictures.
        p.panels.SetZoom((step++ % 2) ? 20 : 22);
        p.Paint();
    }
}

void BM_PartialPictureUpdate(benchmark::State& state) {
    const bv::RasterImage& picture = TwelveMegapixels();
    Panels p(picture);
    p.panels.SetZoom(100);  // a render runs at 100 %
    p.panels.CentreBoth();
    for (auto _ : state) {
        // What the main window does for one partial picture: convert and show it.
        p.panels.SetResult(bv::ui::ToQImage(picture));
        p.Paint();
    }
}

// Pans at a zoom that shows the whole picture (20 %) and at 100 %.
BENCHMARK(BM_PanRepaint)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStepRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartialPictureUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

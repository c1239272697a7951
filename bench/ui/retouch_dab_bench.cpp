// The GUI thread's share of painting with the retouch brush: one mouse move
// with the button down (the dab laid by the painter, its patch converted and
// drawn over the panel's picture and its scaled copy, the dirty part of the
// panel repainted), and the press that starts a stroke (mask, brush tip and
// the shown copy of the result). Whole program, offscreen, 1366 x 768 window.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cstdlib>

#include "../bench_images.h"
#include "app/render_session.h"
#include "document/document.h"
#include "ui/app_windows.h"
#include "ui/main_window.h"
#include "ui/picture_panels.h"
#include "ui/render_controller.h"
#include "ui/retouch_painting.h"

namespace {

using namespace bv;
using namespace bv::ui;

struct RetouchProgram {
    RetouchProgram(int width, int height, int zoom)
        : controller(document, session), windows(controller.Drawing()) {
        const RasterImage picture = bench::MakeBenchImage(width, height);
        if (!document.Start(picture, picture).ok()) std::abort();
        MainWindow& window = windows.Main();
        window.Ask().inform = [](const QString&) {};
        window.resize(1366, 768);
        window.show();
        window.Panels()->SetZoom(zoom);
        window.Panels()->CentreBoth();
        windows.Retouch().SwitchOn();
        if (!windows.Retouch().Active()) std::abort();
        QCoreApplication::processEvents();
        // The panel's scaled copy, made on its scaling thread, is in place before the dabs.
        Panel()->grab();
        while (Panel()->ScalingPending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    PicturePanel* Panel() { return windows.Main().Panels()->ResultPanel(); }
    // The panel position of the picture's middle, moved by dx.
    QPoint Middle(int dx) {
        const QRect r = Panel()->PictureRect();
        return QPoint(std::clamp(Panel()->width() / 2, r.left(), r.right()) + dx,
                      std::clamp(Panel()->height() / 2, r.top(), r.bottom()));
    }
    void Send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(pos), QPointF(Panel()->mapToGlobal(pos)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(Panel(), &event);
    }

    EngineSession session;
    Document document;
    RenderController controller;
    AppWindows windows;
};

// One dab: the move event and the repaint it causes. Args: width, height, zoom.
void BM_RetouchDabOnPanel(benchmark::State& state) {
    RetouchProgram p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                     static_cast<int>(state.range(2)));
    p.Send(QEvent::MouseButtonPress, p.Middle(0), Qt::LeftButton, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        p.Send(QEvent::MouseMove, p.Middle((step++ % 8) * 4), Qt::NoButton, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // The stroke is dropped with the brush, not rendered.
    p.windows.Retouch().SwitchOff();
}

// The press after an earlier stroke: a new mask of the result's size, the
// tip, the shown copy. The stroke's end between presses is not timed.
void BM_RetouchStrokeStart(benchmark::State& state) {
    RetouchProgram p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 20);
    RetouchPainter& painter = p.windows.Retouch().Painter();
    painter.Brush().size = bv::kRetouchMinSize;
    for (auto _ : state) {
        p.Send(QEvent::MouseButtonPress, p.Middle(0), Qt::LeftButton, Qt::LeftButton);
        state.PauseTiming();
        p.Send(QEvent::MouseButtonRelease, p.Middle(0), Qt::LeftButton, Qt::NoButton);
        while (painter.Rendering()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.ResumeTiming();
    }
}

void DabArgs(benchmark::internal::Benchmark* b) {
    for (const bench::BenchSize s : {bench::kBenchSizes[0], bench::kBenchSizes[2]})
        for (int zoom : {20, 100}) b->Args({s.width, s.height, zoom});
}

BENCHMARK(BM_RetouchDabOnPanel)->Apply(DabArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RetouchStrokeStart)
    ->Args({bench::kBenchSizes[0].width, bench::kBenchSizes[0].height})
    ->Args({bench::kBenchSizes[2].width, bench::kBenchSizes[2].height})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

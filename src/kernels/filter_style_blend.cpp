// Code 13, "Merge source and result images": the source mixed with the
// current result by an alpha blend, then with a multiply blend of the two.

#include <algorithm>

#include "core/parallel_rows.h"
#include "kernels/filter_style.h"
#include "kernels/filter_style_checks.h"

namespace bv {

namespace {

// The multiply blend divides by 455 - 4 * slot 3 (255 at the default 50).
constexpr int kMultiplyBase = 455;
// With slot 3 in 0..100 the divisor runs from 455 down to 55, so it is never zero.
constexpr int kMultiplyStep = 4;

}  // namespace

Status CheckAlphaBlendSettings(const AlphaBlendSettings& s) {
    using filter_style::CheckRange;
    constexpr const char* kName = "RenderAlphaBlend";
    if (Status st = CheckRange(kName, "the blending intensity", s.blending, 0, 255); !st) return st;
    if (Status st = CheckRange(kName, "the multiplication", s.multiplication, 0, 255); !st)
        return st;
    return CheckRange(kName, "the darken/lighten value", s.darkenLighten, 0, 100);
}

Status RenderAlphaBlend(const RasterImage& s, RasterImage& o, const AlphaBlendSettings& settings,
                        RenderContext& ctx) {
    if (Status st = filter_style::CheckPicture("RenderAlphaBlend", "source", s); !st) return st;
    if (Status st = CheckAlphaBlendSettings(settings); !st) return st;
    // Mismatched sizes return Ok with o unchanged, and this happens before the result picture is
    // checked, so a result of the wrong format is not reported then.
    if (s.width() != o.width() || s.height() != o.height()) return Status::Ok();
    if (Status st = filter_style::CheckPicture("RenderAlphaBlend", "result", o); !st) return st;
    ctx.ReportProgress(0, 100, 1, 1);
    const int t1 = settings.blending;
    const int t2 = settings.multiplication;
    const int divisor = kMultiplyBase - kMultiplyStep * settings.darkenLighten;
    const int w = s.width();
    ParallelRows(0, s.height(), w, [&](int y) {
        const uint8_t* sp = s.row(y);
        uint8_t* op = o.row(y);
        for (int i = 0; i < 3 * w; ++i) {
            const int sc = sp[i];
            const int oc = op[i];
            // Each term is truncated on its own: t1 = 127, oc = 200, sc = 100 gives 99 + 50 = 149.
            const int a = (t1 * oc) / 255 + (sc * (255 - t1)) / 255;
            // At the default divisor 255, 255 x 255 gives 255; smaller divisors brighten the
            // product, hence the clamp.
            const int m = std::min((sc * oc) / divisor, 255);
            // Each byte of o is read before it is overwritten, and rows are independent, so the
            // row-parallel loop gives the serial result.
            op[i] = static_cast<uint8_t>((m * t2) / 255 + (a * (255 - t2)) / 255);
        }
    });
    ctx.ReportProgress(100, 100, 1, 1);
    ctx.State().busy = false;
    return Status::Ok();
}

}  // namespace bv

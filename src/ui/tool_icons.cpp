/*
 * Draws every tool-bar icon as vector art with QPainter on a 64-unit grid, in a tint picked by
 * window darkness and enabled state. ToolBarPixmap makes a transparent square pixmap and scales
 * its painter so the grid fills the requested side. It wraps the painter and the IconColoursFor
 * tint in an Ink and hands it to PaintIcon, which sends each ToolIcon to its Draw function. Pen,
 * brush and clip set by one step carry into the next, so the order of Stroke, Accent, brush and
 * clip calls inside a drawer decides what gets filled, outlined or cut. ToolBarIcon bundles
 * enabled and disabled pixmaps at both sizes into one QIcon.
 */
#include "ui/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>

namespace bv::ui {

namespace {

// At the 64-pixel size the scale is 1, so the same width stays 4 pixels.
constexpr qreal kLine = 4.0;  // 2 pixels at the shown size

// What every icon drawer gets: a painter on the 64-unit grid and the tint.
struct Ink {
    // A reference to the painter that ToolBarPixmap creates on its stack; an Ink must not outlive
    // that painter.
    QPainter& p;
    IconColours colours;

    // Clears the brush as well as setting the pen, so anything drawn after this call is outlined
    // only, even if a fill was set before.
    void Stroke(qreal width = kLine) {
        p.setPen(QPen(colours.stroke, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
    }
    void Accent(qreal width = kLine) {
        p.setPen(QPen(colours.accent, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
    }
    // Gives the accent with only its alpha changed (0 to 255), for translucent fills; 110 for the
    // crop area lets about 43% of the accent show.
    QColor AccentShade(int alpha) const {
        QColor c = colours.accent;
        c.setAlpha(alpha);
        return c;
    }
    // Everything but the rectangle (grown by a gap), so overlapped lines stop short.
    void ClipOut(const QRectF& rect, qreal gap) {
        // Clip regions are in the painter's logical coordinates, so this region is the whole
        // 64-unit grid at any pixmap side.
        QRegion all(0, 0, kToolIconDrawSize, kToolIconDrawSize);
        // setClipRegion replaces any earlier clip and turns clipping on. With DrawCopy's front
        // page (24, 20, 28, 36) and gap 4, the removed box is (20, 16, 36, 44), so the back page's
        // lines stop 4 units short of the front page.
        p.setClipRegion(all.subtracted(QRegion(rect.adjusted(-gap, -gap, gap, gap).toRect())));
    }
    void ClipOutEllipse(const QPointF& centre, qreal radius) {
        QRegion all(0, 0, kToolIconDrawSize, kToolIconDrawSize);
        // The circle's bounding box in whole units: badge (47, 47) with radius 15 gives (32, 32,
        // 30, 30).
        const QRect box(qRound(centre.x() - radius), qRound(centre.y() - radius),
                        qRound(2 * radius), qRound(2 * radius));
        p.setClipRegion(all.subtracted(QRegion(box, QRegion::Ellipse)));
    }
    // Every clipped drawer calls this before drawing the shape that must stay whole, since the
    // clip otherwise stays on.
    void NoClip() { p.setClipping(false); }
};

// A folder: the back is an open stroked outline, and a slanted flap is drawn last so it covers the
// back's lower edge.
void DrawOpen(Ink& ink) {
    QPainterPath back;
    back.moveTo(8, 48);
    back.lineTo(8, 14);
    back.lineTo(24, 14);
    back.lineTo(29, 20);
    back.lineTo(48, 20);
    back.lineTo(48, 28);
    ink.Stroke();
    ink.p.drawPath(back);
    QPainterPath flap;
    flap.moveTo(8, 50);
    flap.lineTo(17, 30);
    flap.lineTo(58, 30);
    flap.lineTo(49, 50);
    flap.closeSubpath();
    // The stroke pen from above is still set, so the flap gets both an outline and a nearly opaque
    // accent fill.
    ink.p.setBrush(ink.AccentShade(200));
    ink.p.drawPath(flap);
}

// A floppy disk with a cut top-right corner, a shutter with a slot, and a filled label.
void DrawSave(Ink& ink) {
    QPainterPath disk;
    disk.moveTo(10, 10);
    disk.lineTo(46, 10);
    disk.lineTo(54, 18);
    disk.lineTo(54, 54);
    disk.lineTo(10, 54);
    disk.closeSubpath();
    ink.Stroke();
    ink.p.drawPath(disk);
    ink.p.drawPolyline(QPolygonF({{20, 10}, {20, 24}, {42, 24}, {42, 10}}));
    ink.p.drawLine(QPointF(34, 14), QPointF(34, 19));
    // Set after the outlines so only the label is filled; the stroke pen still outlines it.
    ink.p.setBrush(ink.AccentShade(220));
    ink.p.drawRoundedRect(QRectF(18, 34, 28, 20), 2, 2);
}

// Two overlapping pages: the back one is clipped around the front one, then accent text lines go
// on the front.
void DrawCopy(Ink& ink) {
    const QRectF front(24, 20, 28, 36);
    ink.Stroke();
    // Clipping must come before the back page, and NoClip before the front page, or the front page
    // would also be cut.
    ink.ClipOut(front, 4);
    ink.p.drawRoundedRect(QRectF(10, 8, 28, 36), 3, 3);
    ink.NoClip();
    ink.p.drawRoundedRect(front, 3, 3);
    ink.Accent(3.5);
    ink.p.drawLine(QPointF(31, 31), QPointF(45, 31));
    ink.p.drawLine(QPointF(31, 39), QPointF(45, 39));
    ink.p.drawLine(QPointF(31, 47), QPointF(40, 47));
}

// A clipboard: the board's border is cut where the clip sits, then the clip is drawn filled over
// the gap.
void DrawPaste(Ink& ink) {
    const QRectF clip(22, 6, 20, 11);
    ink.Stroke();
    // Gap 0 hides only the part of the board's top edge lying under the clip itself.
    ink.ClipOut(clip, 0);
    ink.p.drawRoundedRect(QRectF(12, 11, 40, 47), 4, 4);
    ink.NoClip();
    // The stroke pen is still active, so the clip is filled with the accent and outlined.
    ink.p.setBrush(ink.colours.accent);
    ink.p.drawRoundedRect(clip, 3, 3);
    // Also clears the accent brush so the text lines are not affected by it.
    ink.Stroke(3.5);
    ink.p.drawLine(QPointF(21, 29), QPointF(43, 29));
    ink.p.drawLine(QPointF(21, 38), QPointF(43, 38));
    ink.p.drawLine(QPointF(21, 47), QPointF(35, 47));
}

// A hooked arrow pointing left; Redo is its mirror image.
void DrawUndoArrow(Ink& ink) {
    // The path runs left along y 24 to (38, 24), the top of a circle centred at (38, 38) with
    // radius 14, sweeps 180 degrees clockwise to its bottom (38, 52), then runs back left to (24,
    // 52).
    QPainterPath hook;
    hook.moveTo(14, 24);
    hook.lineTo(38, 24);
    hook.arcTo(QRectF(24, 24, 28, 28), 90, -180);
    hook.lineTo(24, 52);
    ink.Stroke(4.5);
    ink.p.drawPath(hook);
    // The arrow head: a chevron whose tip (13, 24) sits just left of where the shaft starts.
    ink.p.drawPolyline(QPolygonF({{24, 13}, {13, 24}, {24, 35}}));
}

void DrawUndo(Ink& ink) {
    DrawUndoArrow(ink);
}

void DrawRedo(Ink& ink) {
    // Maps x to 64 - x, so the undo head tip (13, 24) lands at (51, 24); save and restore keep
    // this mirror from reaching later drawing.
    ink.p.save();
    ink.p.translate(kToolIconDrawSize, 0);
    ink.p.scale(-1, 1);
    DrawUndoArrow(ink);
    ink.p.restore();
}

void DrawCrop(Ink& ink) {
    // fillRect ignores pen and brush and is drawn first, so the translucent crop area lies under
    // the two corner strokes.
    ink.p.fillRect(QRectF(18, 18, 28, 28), ink.AccentShade(110));
    ink.Stroke(4.5);
    // Two L shapes cross at (18, 18) and (46, 46), framing the filled 28-unit square.
    ink.p.drawPolyline(QPolygonF({{18, 6}, {18, 46}, {58, 46}}));
    ink.p.drawPolyline(QPolygonF({{6, 18}, {46, 18}, {46, 58}}));
}

// A framed picture with hills and a sun, with a half-filled contrast badge on its lower right
// corner.
void DrawModifySource(Ink& ink) {
    const QPointF badge(47, 47);
    ink.Stroke();
    // Radius 15 exceeds the badge's 11 plus its pen, leaving a gap between the frame and hills and
    // the badge.
    ink.ClipOutEllipse(badge, 15);
    ink.p.drawRoundedRect(QRectF(6, 10, 46, 38), 3, 3);
    ink.p.drawPolyline(QPolygonF({{10, 44}, {22, 28}, {30, 37}, {36, 31}, {48, 44}}));
    ink.NoClip();
    ink.p.setPen(Qt::NoPen);
    ink.p.setBrush(ink.colours.accent);
    // Without a pen the sun is a plain accent disc.
    ink.p.drawEllipse(QPointF(38, 21), 4.5, 4.5);
    // A contrast badge: a circle, half filled.
    ink.Stroke(3.5);
    // Stroke clears the accent brush, so this circle is an outline.
    ink.p.drawEllipse(badge, 11, 11);
    QPainterPath half;
    half.moveTo(badge.x(), badge.y() - 11);
    // From the top of the circle the arc sweeps 180 degrees clockwise to its bottom, giving the
    // right half; closeSubpath closes it along the vertical diameter.
    half.arcTo(QRectF(badge.x() - 11, badge.y() - 11, 22, 22), 90, -180);
    half.closeSubpath();
    ink.p.setPen(Qt::NoPen);
    ink.p.setBrush(ink.colours.stroke);
    ink.p.drawPath(half);
}

// Three slider tracks; rows gives each track's y and knobs each knob's x.
void DrawParameters(Ink& ink) {
    const qreal rows[3] = {16, 32, 48};
    const qreal knobs[3] = {42, 20, 32};
    for (int i = 0; i < 3; ++i) {
        // Called on each pass because the knob's pen and brush from the previous pass would
        // otherwise apply to the next track.
        ink.Stroke();
        ink.p.drawLine(QPointF(8, rows[i]), QPointF(56, rows[i]));
        ink.p.setPen(QPen(ink.colours.stroke, 3.5));
        ink.p.setBrush(ink.colours.accent);
        // Drawn after its track so the filled knob covers the line under it.
        ink.p.drawEllipse(QPointF(knobs[i], rows[i]), 6.5, 6.5);
    }
}

// A letter T with a wide crossbar and short serifs, a thinner foot, and an accent text cursor to
// its right.
void DrawAddText(Ink& ink) {
    ink.Stroke(5);
    ink.p.drawPolyline(QPolygonF({{8, 18}, {8, 12}, {42, 12}, {42, 18}}));
    ink.p.drawLine(QPointF(25, 12), QPointF(25, 52));
    ink.Stroke();
    ink.p.drawLine(QPointF(18, 52), QPointF(32, 52));
    ink.Accent();
    ink.p.drawLine(QPointF(52, 22), QPointF(52, 56));
    ink.p.drawLine(QPointF(46, 22), QPointF(58, 22));
    ink.p.drawLine(QPointF(46, 56), QPointF(58, 56));
}

// A printer: paper going in at the top, the body cut where the printed sheet comes out, accent
// print lines and a status light.
void DrawPrint(Ink& ink) {
    const QRectF paperOut(18, 38, 28, 20);
    ink.Stroke();
    ink.p.drawPolyline(QPolygonF({{18, 24}, {18, 8}, {46, 8}, {46, 24}}));
    // Gap 0 removes the body's border only inside the sheet's rectangle, so the sheet looks as if
    // it passes in front.
    ink.ClipOut(paperOut, 0);
    ink.p.drawRoundedRect(QRectF(8, 24, 48, 22), 4, 4);
    ink.NoClip();
    ink.p.drawRect(paperOut);
    ink.Accent(3.5);
    ink.p.drawLine(QPointF(24, 46), QPointF(40, 46));
    ink.p.drawLine(QPointF(24, 52), QPointF(35, 52));
    ink.p.setPen(Qt::NoPen);
    ink.p.setBrush(ink.colours.accent);
    ink.p.drawEllipse(QPointF(48, 32), 3, 3);
}

// A circled "i": a thick stem and an accent dot above it.
void DrawAbout(Ink& ink) {
    ink.Stroke();
    ink.p.drawEllipse(QPointF(32, 32), 25, 25);
    ink.Stroke(5.5);
    ink.p.drawLine(QPointF(32, 29), QPointF(32, 46));
    ink.p.setPen(Qt::NoPen);
    ink.p.setBrush(ink.colours.accent);
    ink.p.drawEllipse(QPointF(32, 19), 4, 4);
}

// A circled question mark built from two cubic curves, with an accent dot under it.
void DrawHelp(Ink& ink) {
    ink.Stroke();
    ink.p.drawEllipse(QPointF(32, 32), 25, 25);
    QPainterPath mark;
    mark.moveTo(24, 25);
    mark.cubicTo(24, 14, 41, 14, 41, 24);
    mark.cubicTo(41, 31, 32, 31, 32, 39);
    ink.Stroke(5);
    ink.p.drawPath(mark);
    ink.p.setPen(Qt::NoPen);
    ink.p.setBrush(ink.colours.accent);
    ink.p.drawEllipse(QPointF(32, 47), 3.5, 3.5);
}

// A cup on a saucer line, with steam.
void DrawDonation(Ink& ink) {
    QPainterPath cup;
    cup.moveTo(10, 26);
    cup.lineTo(44, 26);
    cup.lineTo(42, 46);
    cup.quadTo(41, 52, 35, 52);
    cup.lineTo(19, 52);
    cup.quadTo(13, 52, 12, 46);
    cup.closeSubpath();
    ink.Stroke();
    ink.p.setBrush(ink.AccentShade(90));
    ink.p.drawPath(cup);
    QPainterPath handle;
    handle.moveTo(44, 31);
    handle.cubicTo(57, 29, 57, 45, 42, 44);
    // Clears the cup's fill brush; the handle path is open, and with a brush still set it would be
    // filled as if closed.
    ink.Stroke();
    ink.p.drawPath(handle);
    ink.p.drawLine(QPointF(6, 58), QPointF(50, 58));
    ink.Accent(3.5);
    // Each pass draws one steam wiggle rising from y 20 to y 6.
    for (qreal x : {20.0, 32.0}) {
        QPainterPath steam;
        steam.moveTo(x, 20);
        steam.cubicTo(x - 5, 16, x + 5, 11, x, 6);
        ink.p.drawPath(steam);
    }
}

// The magnifier of the three zoom icons; the sign inside is drawn by the caller.
void DrawMagnifier(Ink& ink) {
    // The lens is centred at (26, 26) with radius 18, so its edge on the diagonal is near (38.7,
    // 38.7) and the handle starting at (40, 40) just clears it.
    ink.Stroke();
    ink.p.drawEllipse(QPointF(26, 26), 18, 18);
    ink.p.setPen(QPen(ink.colours.accent, 7.5, Qt::SolidLine, Qt::RoundCap));
    ink.p.drawLine(QPointF(40, 40), QPointF(56, 56));
}

void DrawZoomOut(Ink& ink) {
    DrawMagnifier(ink);
    // A minus sign centred on the lens, spanning 9 units each side.
    ink.Stroke(4.5);
    ink.p.drawLine(QPointF(17, 26), QPointF(35, 26));
}

void DrawZoomIn(Ink& ink) {
    DrawZoomOut(ink);
    // The pen set in DrawZoomOut is still active, so the vertical bar matches the minus and makes
    // a plus.
    ink.p.drawLine(QPointF(26, 17), QPointF(26, 35));
}

void DrawZoom100(Ink& ink) {
    DrawMagnifier(ink);
    ink.Stroke(3.5);
    // Each pass draws a "1": a short flag then a stem from y 18 to y 34, at x 20 and x 33.
    for (qreal x : {20.0, 33.0}) {
        ink.p.drawPolyline(QPolygonF({{x - 3, 21}, {x, 18}, {x, 34}}));
    }
    ink.p.setPen(Qt::NoPen);
    // The two dots between the ones make the colon of 1:1.
    ink.p.setBrush(ink.colours.stroke);
    ink.p.drawEllipse(QPointF(26.5, 22), 2, 2);
    ink.p.drawEllipse(QPointF(26.5, 31), 2, 2);
}

// A brush: a filled accent tip, a wide flat-capped ferrule, then a round-capped handle.
void DrawBrush(Ink& ink) {
    QPainterPath tip;
    tip.moveTo(26, 29);
    tip.lineTo(35, 38);
    tip.quadTo(29, 51, 7, 57);
    tip.quadTo(14, 41, 26, 29);
    ink.p.setPen(QPen(ink.colours.stroke, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    ink.p.setBrush(ink.colours.accent);
    ink.p.drawPath(tip);
    ink.p.setPen(QPen(ink.colours.stroke, 11, Qt::SolidLine, Qt::FlatCap));
    ink.p.drawLine(QPointF(38, 26), QPointF(31, 33));
    ink.p.setPen(QPen(ink.colours.stroke, 6, Qt::SolidLine, Qt::RoundCap));
    ink.p.drawLine(QPointF(56, 8), QPointF(38, 26));
}

void DrawStop(Ink& ink) {
    QPolygonF octagon;
    // s is r times tan(22.5 degrees), which makes all eight sides equal; with r 26 a side is about
    // 21.5 units.
    const qreal r = 26, s = r * 0.4142;  // half of an octagon side
    // Vertices run clockwise from the top-left end of the top side.
    octagon << QPointF(32 - s, 32 - r) << QPointF(32 + s, 32 - r) << QPointF(32 + r, 32 - s)
            << QPointF(32 + r, 32 + s) << QPointF(32 + s, 32 + r) << QPointF(32 - s, 32 + r)
            << QPointF(32 - r, 32 + s) << QPointF(32 - r, 32 - s);
    ink.p.setPen(QPen(ink.colours.stroke, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    ink.p.setBrush(ink.colours.stop);
    ink.p.drawPolygon(octagon);
    ink.p.setPen(Qt::NoPen);
    ink.p.setBrush(ink.colours.stopMark);
    ink.p.drawRoundedRect(QRectF(23, 23, 18, 18), 2, 2);
}

// The switch has no default, so a value outside the enumerators draws nothing and leaves the
// pixmap transparent.
void PaintIcon(ToolIcon icon, Ink& ink) {
    switch (icon) {
        case ToolIcon::Open:
            return DrawOpen(ink);
        case ToolIcon::Save:
            return DrawSave(ink);
        case ToolIcon::Copy:
            return DrawCopy(ink);
        case ToolIcon::Paste:
            return DrawPaste(ink);
        case ToolIcon::Undo:
            return DrawUndo(ink);
        case ToolIcon::Redo:
            return DrawRedo(ink);
        case ToolIcon::Crop:
            return DrawCrop(ink);
        case ToolIcon::ModifySource:
            return DrawModifySource(ink);
        case ToolIcon::Parameters:
            return DrawParameters(ink);
        case ToolIcon::AddText:
            return DrawAddText(ink);
        case ToolIcon::Print:
            return DrawPrint(ink);
        case ToolIcon::About:
            return DrawAbout(ink);
        case ToolIcon::Help:
            return DrawHelp(ink);
        case ToolIcon::Donation:
            return DrawDonation(ink);
        case ToolIcon::ZoomOut:
            return DrawZoomOut(ink);
        case ToolIcon::Zoom100:
            return DrawZoom100(ink);
        case ToolIcon::ZoomIn:
            return DrawZoomIn(ink);
        case ToolIcon::Draw:
            return DrawBrush(ink);
        case ToolIcon::Stop:
            return DrawStop(ink);
    }
}

}  // namespace

// Returns stroke, accent, stop and stopMark in member order; both enabled tints share the same red
// stop sign, and the disabled tints grey it as well.
IconColours IconColoursFor(bool lightOnDark, bool enabled) {
    if (lightOnDark) {
        if (!enabled)
            return {QColor(112, 114, 117), QColor(122, 112, 100), QColor(92, 86, 85),
                    QColor(130, 130, 130)};
        return {QColor(226, 228, 230), QColor(236, 156, 66), QColor(206, 54, 44), Qt::white};
    }
    if (!enabled)
        return {QColor(126, 128, 132), QColor(136, 126, 116), QColor(150, 138, 136),
                QColor(200, 200, 200)};
    return {QColor(38, 41, 45), QColor(184, 96, 20), QColor(206, 54, 44), Qt::white};
}

QPixmap ToolBarPixmap(ToolIcon icon, bool lightOnDark, int side, bool enabled) {
    QPixmap pixmap(side, side);
    // Filled first because a new QPixmap's contents are undefined and the icons must sit on
    // transparency.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The factor is side / 64, so for side 32 the scale is 0.5 and grid point (64, 64) lands on
    // pixel (32, 32).
    painter.scale(qreal(side) / kToolIconDrawSize, qreal(side) / kToolIconDrawSize);
    Ink ink{painter, IconColoursFor(lightOnDark, enabled)};
    PaintIcon(icon, ink);
    return pixmap;
}

// Each icon gets four pixmaps: enabled and disabled at 32 and 64 pixels.
QIcon ToolBarIcon(ToolIcon icon, bool lightOnDark) {
    QIcon result;
    for (int side : {kToolIconShowSize, kToolIconDrawSize}) {
        result.addPixmap(ToolBarPixmap(icon, lightOnDark, side, true), QIcon::Normal);
        // The disabled mode is given explicitly, so QIcon shows these tinted greys instead of
        // greying the enabled pixmap itself.
        result.addPixmap(ToolBarPixmap(icon, lightOnDark, side, false), QIcon::Disabled);
    }
    return result;
}

}  // namespace bv::ui

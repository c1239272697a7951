#pragma once
// The run procedure of every available style, defined in its family's file
// (styles/*_runs.cpp). The catalogue's rows point at them; nothing else
// should call them directly but through RunStyle, which sets Busy and
// catches running out of memory.

#include "core/status.h"

namespace bv {

struct RunInputs;

// no_filter_run.cpp
Status ProcessNoFilter(RunInputs& in);

// pencil_runs.cpp
Status ProcessPencilSketch(RunInputs& in);
Status ProcessPencilStrokes(RunInputs& in);
Status ProcessNewPencilSketch(RunInputs& in);
Status ProcessPencilSketch5(RunInputs& in);

// ink_runs.cpp
Status ProcessSobelFilter(RunInputs& in);
Status ProcessColourSobel(RunInputs& in);
Status ProcessPenandInkSketch(RunInputs& in);
Status ProcessColourInk(RunInputs& in);
Status ProcessPenAndInkSketch2(RunInputs& in);

// brushstroke_runs.cpp
Status ProcessPainting(RunInputs& in);
Status ProcessRandomStrokes(RunInputs& in);
Status ProcessExpressivePainting(RunInputs& in);

// painting_runs.cpp
Status ProcessPainting2(RunInputs& in);
Status ProcessPainting9(RunInputs& in);
Status ProcessPainting10(RunInputs& in);

// custom_brush_runs.cpp
Status ProcessPainting4(RunInputs& in);

// brush_sheet_runs.cpp
Status ProcessPainting11(RunInputs& in);

// filter_style_runs.cpp
Status ProcessPainting3(RunInputs& in);
Status ProcessVivify(RunInputs& in);
Status ProcessAlphaBlend(RunInputs& in);
Status ProcessSepia(RunInputs& in);

// geometric_runs.cpp
Status ProcessColouredSquares(RunInputs& in);
Status ProcessColouredCircles(RunInputs& in);
Status ProcessRandomPolygons(RunInputs& in);
Status ProcessShadedTriangles(RunInputs& in);
Status ProcessHalfToneLines(RunInputs& in);

// segmentation_runs.cpp
Status ProcessWatercolour(RunInputs& in);
Status ProcessImpasto(RunInputs& in);
Status ProcessCartoonify(RunInputs& in);
Status ProcessAbstract(RunInputs& in);

}  // namespace bv

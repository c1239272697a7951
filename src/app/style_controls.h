#pragma once
// How a style's controls behave in the windows, read from the catalogue: the
// tick marks of a slot's slider and whether closing the parameters window
// stops the style's running preview.

#include "styles/catalogue.h"

namespace bv {

// The tick marks of a slot's slider: every unit on a short range (at most
// ten units, slot 2 of code 6), every 7 degrees on an angle (slot 2 of code
// 26), every 5 units elsewhere.
int SlotTickInterval(StyleCode code, int slot);

// Whether closing the parameters window cancels a running preview of the
// style (random quadrilaterals, whose previews run longest).
bool ClosingCancelsPreview(StyleCode code);

}  // namespace bv

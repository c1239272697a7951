#pragma once
// The frame and text settings between the settings file's stored form (the
// windows' controls, texts as typed) and the finishing steps' own settings.

#include "document/settings_file.h"
#include "finishing/frame_settings.h"
#include "finishing/text_settings.h"

namespace bv {

// Values out of range or not numbers keep the frame step's defaults.
FrameSettings FrameSettingsFromStored(const FrameWindowSettings& stored);
// Writes the frame settings over the stored ones (addFrame stays as it is).
void StoreFrameSettings(const FrameSettings& frames, FrameWindowSettings& stored);

// Values out of range keep the text overlay's defaults; shadow and opacity are
// not stored and keep those of `current`.
TextSettings TextSettingsFromStored(const TextWindowSettings& stored,
                                    const TextSettings& current = {});
void StoreTextSettings(const TextSettings& text, TextWindowSettings& stored);

}  // namespace bv

#pragma once
// What each fuzz target does with one input: the program's own readers are
// handed arbitrary bytes. A reader may refuse the input with a message; it must
// not crash, hang, exhaust memory or break the property checked here. Each
// function returns "" or a description of the property that broke.
//
// The libFuzzer targets (fuzz/*_fuzz.cpp) abort on a non-empty answer; the
// corpus test (tests/reliability/fuzz_corpus_test.cpp) replays every committed
// seed through the same functions in the ordinary test run.

#include <cstddef>
#include <cstdint>
#include <string>

namespace bv::fuzz {

// Any picture file, decoded by its signature (BMP, GIF, PNG, JPEG).
std::string PictureBytes(const uint8_t* data, size_t size);
// The settings file, read over the defaults and written back.
std::string SettingsFileBytes(const uint8_t* data, size_t size);
// A drawing-parameter file, applied, saved and applied again.
std::string ParameterFileBytes(const uint8_t* data, size_t size);
// A custom brush picture and a relief brush picture, as the session loads them.
std::string BrushPictureBytes(const uint8_t* data, size_t size);
// A custom frame picture, loaded, measured and laid over a small drawing.
std::string FramePictureBytes(const uint8_t* data, size_t size);
// A script file (.bvs), read, written back and read again.
std::string ScriptFileBytes(const uint8_t* data, size_t size);

}  // namespace bv::fuzz

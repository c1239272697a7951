/*
 * Hands arbitrary bytes to the program's readers and checks what they give back. Decoded pictures
 * must be Bgr24 and within the limits. Settings, parameter and script files must survive a write
 * and a second read unchanged. Brush and frame pictures may be refused only with a message.
 * Loaders that need a path get the bytes written into one private temporary folder, made once per
 * process and reused for every input. Each check returns an empty string when its property holds
 * and a description otherwise, and a refusal that carries a message is never a failure.
 */
#include "fuzz_inputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

#include "app/render_session.h"
#include "automation/script_model.h"
#include "document/parameter_file.h"
#include "document/settings_file.h"
#include "document/text_lines.h"
#include "finishing/frames.h"
#include "io/picture_files.h"

namespace bv::fuzz {

namespace {

// Loaders that take a path read the input from this process's own folder.
const std::string& ScratchFolder() {
    // The folder is made on the first call through a function-local static, and every later input
    // overwrites files in it. mkdtemp replaces the XXXXXX in place, which is why pattern.data() is
    // passed and the same string returned. An empty TMPDIR counts as unset.
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/brushvale-fuzz-XXXXXX";
        // Without a folder no path-based loader can run, so the process stops instead of reporting
        // a property.
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return folder;
}

// trunc drops whatever the previous input of the same name left, so a shorter input keeps no old
// tail. A failed write aborts, since a partial file would test other bytes than the input.
std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = ScratchFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
    return path;
}

// The bytes are viewed as text without a copy; SplitLines decides where lines end.
std::vector<std::string> LinesOf(const uint8_t* data, size_t size) {
    return SplitLines(std::string_view(reinterpret_cast<const char*>(data), size));
}

// The lines as a save writes them and a later load reads them back.
std::vector<std::string> SavedAndRead(const std::vector<std::string>& lines) {
    // A save joins lines and a load splits them, and passing through both is what the round-trip
    // checks compare against.
    return SplitLines(JoinLines(lines));
}

// A picture the decoder accepted must be non-empty, within maxSide on each side and within
// maxPixels in all. The product is taken in int64_t so that two large sides, say 50000 x 50000 =
// 2.5e9, cannot overflow int before the comparison.
std::string CheckDecoded(const RasterImage& picture, const PictureLimits& limits) {
    if (picture.empty()) return "an empty picture was accepted";
    if (picture.width() > limits.maxSide || picture.height() > limits.maxSide ||
        int64_t{picture.width()} * picture.height() > limits.maxPixels)
        return "a picture beyond the limits was accepted";
    return "";
}

}  // namespace

std::string PictureBytes(const uint8_t* data, size_t size) {
    const PictureLimits limits;
    Result<RasterImage> picture = DecodePictureBytes(data, size, limits);
    // A refusal passes only when it has a message; an empty message is itself reported.
    if (!picture.ok()) return picture.message().empty() ? "refused without a message" : "";
    // Whatever the file's own format, every decoded picture is expected as Bgr24.
    if (picture->format() != PixelFormat::Bgr24) return "decoded to another format than Bgr24";
    return CheckDecoded(*picture, limits);
}

std::string SettingsFileBytes(const uint8_t* data, size_t size) {
    // A fixed 1920 x 1080 desktop makes the defaults and any clamping against the desktop the same
    // for every input.
    const WindowGeometry defaultWindow = DefaultWindowGeometry(1920, 1080);
    const DesktopSize desktop{1920, 1080};
    const SettingsRead first = ParseSettingsLines(LinesOf(data, size), defaultWindow, desktop);
    // What was read is saved on exit and read at the next start: it must come
    // back unchanged, or every start would drift further.
    const SettingsRead again =
        ParseSettingsLines(SavedAndRead(SettingsLines(first.settings)), defaultWindow, desktop);
    // Completeness is checked only on the second read. The first read of arbitrary bytes may be
    // incomplete, but what it kept must write out in full.
    if (!again.complete) return "the settings written back are incomplete";
    if (!(again.settings == first.settings))
        return "the settings change when written and read back";
    return "";
}

std::string ParameterFileBytes(const uint8_t* data, size_t size) {
    ParameterLoadOptions options;
    // Source and result paths are read into the report so the extras below can write them back.
    // Answering yes to the optimize question keeps it from blocking.
    options.readSourceAndResult = true;
    options.askOptimizeBrushes = [] { return true; };
    DrawingParameters params;
    const ParameterLoadReport report = ApplyParameterLines(LinesOf(data, size), params, options);

    // The lines a save writes besides the parameters themselves: the custom brush paths, and the
    // source and result paths, which are empty when absent.
    const auto extrasOf = [](const ParameterLoadReport& r) {
        return ParameterFileExtras{r.customBrushPaths, r.sourcePath.value_or(""),
                                   r.resultPath.value_or("")};
    };
    // Loading what was saved gives the same file again.
    const std::vector<std::string> saved = ParameterFileLines(params, extrasOf(report));
    DrawingParameters reloaded;
    const ParameterLoadReport second = ApplyParameterLines(SavedAndRead(saved), reloaded, options);
    // The comparison is between saved lines, not between parameters. The first save after the
    // fuzzed load is taken as the fixed point that a second load and save must reproduce.
    if (ParameterFileLines(reloaded, extrasOf(second)) != saved)
        return "a saved parameter file reads back differently";
    return "";
}

std::string ScriptFileBytes(const uint8_t* data, size_t size) {
    Result<ScriptGrid> grid = ParseScriptBytes(data, size);
    if (!grid.ok()) return grid.message().empty() ? "a script refused without a message" : "";
    // Writing the grid and reading it again gives the same grid.
    std::string written;
    // The grid is joined with CRLF and reparsed as text by ParseScript, not ParseScriptBytes.
    for (const std::string& line : ScriptFileLines(*grid)) written += line + "\r\n";
    Result<ScriptGrid> again = ParseScript(written);
    if (!again.ok()) return "a written script cannot be read back: " + again.message();
    if (!(*again == *grid)) return "a written script reads back differently";
    return "";
}

std::string BrushPictureBytes(const uint8_t* data, size_t size) {
    // A .png is read with its alpha; any other name is decoded by signature.
    const bool png = SniffPictureFormat(data, size) == PictureFormat::Png;
    const std::string path = WriteScratch(png ? "brush.png" : "brush.picture", data, size);
    // A fresh session for each input keeps a brush loaded by an earlier input out of this one.
    EngineSession session;
    const Status custom = session.LoadCustomBrush(path);
    if (!custom.ok() && custom.message().empty()) return "a custom brush refused without a message";
    if (png) {
        const Status relief = session.LoadReliefBrush(path);
        if (!relief.ok() && relief.message().empty())
            return "a relief brush refused without a message";
    }
    return "";
}

std::string FramePictureBytes(const uint8_t* data, size_t size) {
    // The name is always frame.png, whatever the bytes hold.
    const std::string path = WriteScratch("frame.png", data, size);
    CustomFramePicture frame;
    const Status loaded = frame.LoadFile(path);
    if (!loaded.ok()) return loaded.message().empty() ? "a frame refused without a message" : "";
    const RasterImage& picture = *frame.chosen();
    // Both opening modes are checked. The box must have positive size and lie inside the picture,
    // and the frame laid over a 64 x 48 drawing may fail only with a message.
    for (const bool autoFit : {false, true}) {
        const FrameOpeningBox box = CustomFrameOpening(picture, autoFit);
        if (box.left < 0 || box.top < 0 || box.width <= 0 || box.height <= 0 ||
            box.right() > picture.width() || box.bottom() > picture.height())
            return "the frame opening lies outside the frame picture";
        RasterImage drawing(64, 48);
        const Status framed = AddCustomFrame(drawing, picture, autoFit);
        if (!framed.ok() && framed.message().empty()) return "a frame failed without a message";
    }
    return "";
}

}  // namespace bv::fuzz

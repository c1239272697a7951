/*
 * Keeps the resize window's four text fields consistent as the user types, scrolls or toggles
 * options, and resizes the document's pictures on request. Every edit goes through SetWidth or
 * SetHeight. Each writes a pixel field and derives its percentage from the natural size, and while
 * the ratio is kept it also derives the other side and copies the percentage. ChosenWidth and
 * ChosenHeight parse the texts back, falling back to the natural size. Products are widened to 64
 * bits before dividing.
 */
#include "app/source_resize.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "document/document.h"
#include "io/picture_limits.h"

namespace bv {

namespace {

constexpr int kFullPercent = 100;
// The ratio is kept in thousandths, in integers, in this order.
constexpr int64_t kRatioScale = 1000;
// Digits past this many only make a larger number than any field's maximum.
constexpr size_t kMaxDigits = 9;

enum class FieldText { Number, Empty, NotANumber };

// A field's text as a whole number: digits only (no sign), any count of them.
FieldText ReadField(const std::string& text, int64_t& value) {
    if (text.empty()) return FieldText::Empty;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return FieldText::NotANumber;
    // Leading zeros do not count toward the digit limit. For an all-zero text, npos is clamped to
    // the size, so it counts as zero digits.
    const size_t firstDigit = std::min(text.find_first_not_of('0'), text.size());
    // Nine significant digits reach at most 999,999,999, which fits an int32. Longer texts are
    // reported as INT64_MAX, which TypedValue clamps to max and FieldNumber rejects.
    if (text.size() - firstDigit > kMaxDigits) {
        value = INT64_MAX;
        return FieldText::Number;
    }
    value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return FieldText::Number;
}

// What a typed field stands for: an empty field is 0, a value above max is
// max; nothing for a text that is not a number.
std::optional<int> TypedValue(const std::string& text, int max) {
    int64_t value = 0;
    switch (ReadField(text, value)) {
        case FieldText::NotANumber:
            return std::nullopt;
        case FieldText::Empty:
            return 0;
        case FieldText::Number:
            break;
    }
    // Clamping before the cast turns an over-long text such as "99999999999" into max.
    return static_cast<int>(std::min<int64_t>(value, max));
}

std::optional<int> FieldNumber(const std::string& text) {
    int64_t value = 0;
    // Empty, non-numeric and larger-than-int texts give nothing, so the caller falls back to the
    // natural size; a stored "0" comes back as 0.
    if (ReadField(text, value) != FieldText::Number || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

// The result truncates: 150 out of a natural 400 gives 15000 / 400 = 37.
int Percent(int size, int natural) {
    return static_cast<int>(int64_t{size} * kFullPercent / natural);
}

// The other side for the ratio of the natural size.
int KeptRatio(int side, int naturalSide, int naturalOther) {
    // The ratio is taken in thousandths before applying it to the other side. Width 300 of 400
    // with height 300 gives 300000 / 400 = 750, then 750 * 300 = 225000, then / 1000 = 225.
    return static_cast<int>(int64_t{side} * kRatioScale / naturalSide * naturalOther / kRatioScale);
}

}  // namespace

// Natural sizes below 1 become 1, so Percent and KeptRatio never divide by zero.
ResizeFields::ResizeFields(int naturalWidth, int naturalHeight)
    : naturalWidth_(std::max(1, naturalWidth)), naturalHeight_(std::max(1, naturalHeight)) {
    RestoreNatural();
}

void ResizeFields::RestoreNatural() {
    texts_.width = std::to_string(naturalWidth_);
    texts_.height = std::to_string(naturalHeight_);
    texts_.widthPercent = std::to_string(kFullPercent);
    texts_.heightPercent = std::to_string(kFullPercent);
}

void ResizeFields::SetWidth(int width) {
    texts_.width = std::to_string(width);
    texts_.widthPercent = std::to_string(Percent(width, naturalWidth_));
    // The height percentage is copied rather than recomputed from the derived height, so both
    // fields show the same figure.
    if (texts_.keepRatio) {
        texts_.height = std::to_string(KeptRatio(width, naturalWidth_, naturalHeight_));
        texts_.heightPercent = texts_.widthPercent;
    }
}

void ResizeFields::SetHeight(int height) {
    texts_.height = std::to_string(height);
    texts_.heightPercent = std::to_string(Percent(height, naturalHeight_));
    if (texts_.keepRatio) {
        texts_.width = std::to_string(KeptRatio(height, naturalHeight_, naturalWidth_));
        texts_.widthPercent = texts_.heightPercent;
    }
}

void ResizeFields::TypeWidth(const std::string& text) {
    const std::optional<int> width = TypedValue(text, MaxWidth());
    // A non-numeric text resets all four fields, not only the one typed into.
    if (!width) return RestoreNatural();
    SetWidth(*width);
    texts_.desktopSize = false;
}

void ResizeFields::TypeHeight(const std::string& text) {
    const std::optional<int> height = TypedValue(text, MaxHeight());
    if (!height) return RestoreNatural();
    SetHeight(*height);
    texts_.desktopSize = false;
}

void ResizeFields::TypeWidthPercent(const std::string& text) {
    const std::optional<int> percent = TypedValue(text, kMaxResizePercent);
    if (!percent) return RestoreNatural();
    // The typed percentage is written back after SetWidth because the one derived from the
    // truncated width can differ. A natural 333 at 50 gives width 166, whose Percent is 49.
    SetWidth(static_cast<int>(int64_t{naturalWidth_} * *percent / kFullPercent));
    texts_.widthPercent = std::to_string(*percent);
    if (texts_.keepRatio) texts_.heightPercent = texts_.widthPercent;
    texts_.desktopSize = false;
}

void ResizeFields::TypeHeightPercent(const std::string& text) {
    const std::optional<int> percent = TypedValue(text, kMaxResizePercent);
    if (!percent) return RestoreNatural();
    SetHeight(static_cast<int>(int64_t{naturalHeight_} * *percent / kFullPercent));
    texts_.heightPercent = std::to_string(*percent);
    if (texts_.keepRatio) texts_.widthPercent = texts_.heightPercent;
    texts_.desktopSize = false;
}

void ResizeFields::ScrollWidth(int value) {
    // Scroll values are clamped to 1..MaxWidth, whereas a typed empty field may set 0.
    SetWidth(std::clamp(value, 1, MaxWidth()));
    texts_.desktopSize = false;
}

void ResizeFields::ScrollHeight(int value) {
    SetHeight(std::clamp(value, 1, MaxHeight()));
    texts_.desktopSize = false;
}

void ResizeFields::SetKeepRatio(bool keep) {
    texts_.keepRatio = keep;
    // Turning the ratio on does not recompute the other side; the next edit does.
    if (keep) texts_.desktopSize = false;
}

void ResizeFields::UseDesktopSize(int desktopWidth, int desktopHeight) {
    // The desktop size is written as given, without clamping to MaxWidth or MaxHeight, and each
    // percentage uses its own axis.
    texts_.keepRatio = false;
    texts_.desktopSize = true;
    texts_.width = std::to_string(desktopWidth);
    texts_.height = std::to_string(desktopHeight);
    texts_.widthPercent = std::to_string(Percent(desktopWidth, naturalWidth_));
    texts_.heightPercent = std::to_string(Percent(desktopHeight, naturalHeight_));
}

int ResizeFields::ChosenWidth() const {
    return FieldNumber(texts_.width).value_or(naturalWidth_);
}

int ResizeFields::ChosenHeight() const {
    return FieldNumber(texts_.height).value_or(naturalHeight_);
}

Status ResizeSourceAndResult(Document& doc, int width, int height) {
    if (doc.Busy()) return Status::Error(kDocumentBusyMessage);
    // These cheap checks run before CheckPictureSize, and both run before resizesource is called.
    if (width < 2 || height < 2)
        return Status::Error("Cannot resize to " + std::to_string(width) + " x " +
                             std::to_string(height) +
                             " pixels: the new size must be at least 2 x 2 pixels.");
    if (Status s = CheckPictureSize(width, height, PictureLimits{}); !s.ok()) return s;
    if (Status s = doc.resizesource(width, height); !s.ok()) return s;
    // A failed source entry returns before the result entry is recorded.
    if (Status s = doc.SaveToHistory(kSourceEntry); !s.ok()) return s;
    return doc.SaveToHistory(kResultEntry);
}

}  // namespace bv

#pragma once
// The resize window without its widgets: the width and height fields, their
// percentages, "Keep image ratio" and "Desktop size", kept consistent as the
// user types, and the command that resizes the document's pictures.

#include <string>

#include "core/status.h"

namespace bv {

class Document;

// A percentage field holds at most this; the pixel fields at most this many
// times the natural size.
inline constexpr int kMaxResizePercent = 300;
inline constexpr int kMaxResizeFactor = 3;

// What the window's fields show.
struct ResizeFieldTexts {
    std::string width;
    std::string height;
    std::string widthPercent;
    std::string heightPercent;
    bool keepRatio = true;
    bool desktopSize = false;
};

class ResizeFields {
  public:
    // The fields as the window opens: the natural size, "100", the ratio kept.
    ResizeFields(int naturalWidth, int naturalHeight);

    const ResizeFieldTexts& Texts() const { return texts_; }
    int NaturalWidth() const { return naturalWidth_; }
    int NaturalHeight() const { return naturalHeight_; }
    // The scroll bars' range: 1 to three times the natural size.
    int MaxWidth() const { return kMaxResizeFactor * naturalWidth_; }
    int MaxHeight() const { return kMaxResizeFactor * naturalHeight_; }

    // The user typed into a field (text is the whole field). A text that is
    // not a number brings back the natural size and "100"; an empty field
    // becomes "0"; a value above the field's maximum becomes the maximum.
    void TypeWidth(const std::string& text);
    void TypeHeight(const std::string& text);
    void TypeWidthPercent(const std::string& text);
    void TypeHeightPercent(const std::string& text);
    // A scroll bar moved to value.
    void ScrollWidth(int value);
    void ScrollHeight(int value);
    // Checking "Keep image ratio" clears "Desktop size".
    void SetKeepRatio(bool keep);
    // "Desktop size": the desktop's size, the ratio no longer kept.
    void UseDesktopSize(int desktopWidth, int desktopHeight);

    // The size the fields ask for; the natural size where a field holds no number.
    int ChosenWidth() const;
    int ChosenHeight() const;

  private:
    void SetWidth(int width);
    void SetHeight(int height);
    void RestoreNatural();

    int naturalWidth_;
    int naturalHeight_;
    ResizeFieldTexts texts_;
};

// Checks the size against the picture limits before anything is allocated,
// resamples the source and the result to it and records a source and a
// result entry. Refused while the document is busy.
Status ResizeSourceAndResult(Document& doc, int width, int height);

}  // namespace bv

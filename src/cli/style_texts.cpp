/*
 * Builds the tab-separated texts the command line prints about styles, reading everything from the
 * catalogue through StyleInfo, EnglishStyleName and CatalogueEnglishRows. StyleDescription puts a
 * header of code, name and availability first, then one line per slot from SlotLine, then the
 * coupling and options lines. CouplingLine and OptionsLine return an empty string when there is
 * nothing to report, so they add no line. CodesWhere and HasMaxButton scan the declarations for
 * the help and error texts.
 */
#include "cli/style_texts.h"

#include <vector>

namespace bv::cli {

namespace {

std::string SlotLine(const StyleDeclaration& style, int slot) {
    // Slots are numbered from 1 as the user sees them, so slot 1 reads slots[0]; callers pass 1 to
    // kSlotCount.
    const SlotDeclaration& s = style.slots[static_cast<size_t>(slot - 1)];
    std::string line = "slot " + std::to_string(slot);
    // Only a visible slot has a label to look up; the others print "(unused)" but still show their
    // range and default.
    line.append("\t").append(s.visible() ? CatalogueEnglishRows().Row(s.labelRow) : "(unused)");
    line.append("\t").append(std::to_string(s.range.min));
    line.append("..").append(std::to_string(s.range.max));
    line.append("\tdefault ").append(std::to_string(s.defaultValue));
    if (s.maxButton) line.append("\t--max sets ").append(std::to_string(*s.maxButton));
    // The option name carries the slot number, so a doubled slot 3 appends "\t--x2-slot3".
    if (style.extras.doubleSlot == slot) line.append("\t--x2-slot").append(std::to_string(slot));
    return line + "\n";
}

std::string CouplingLine(const SlotCoupling& coupling) {
    const std::string held = "slot " + std::to_string(coupling.lower) + " at most slot " +
                             std::to_string(coupling.upper);
    switch (coupling.when) {
        case CouplingTime::WhileSetting:
            return "coupling\t" + held + "\n";
        case CouplingTime::BeforeRender:
            return "coupling\t" + held + " when the render starts\n";
        case CouplingTime::None:
            break;
    }
    // CouplingTime::None falls through to an empty string, so StyleDescription adds no coupling
    // line.
    return {};
}

std::string OptionsLine(const ExtraOptions& extras) {
    std::vector<std::string> options;
    if (extras.canvasColour) options.emplace_back("--canvas-colour");
    if (extras.brush == BrushKind::PictureBrush) options.emplace_back("--brush (any picture)");
    if (extras.brush == BrushKind::ReliefBrush)
        options.emplace_back("--brush (a transparent .png relief brush)");
    if (extras.brush == BrushKind::BrushSet) {
        options.emplace_back("--brush (a transparent .png brush of the set)");
        options.emplace_back("--optimize-brushes");
        options.emplace_back("--hd");
    }
    if (extras.brush == BrushKind::BrushSheet)
        options.emplace_back("--brush (a transparent .png brush of the own sheet)");
    // A brush set lists --svg even when keepsShapes is false.
    if (extras.keepsShapes || extras.brush == BrushKind::BrushSet) options.emplace_back("--svg");
    if (extras.dontEraseBackground) options.emplace_back("--dont-erase-background");
    // With no options, return empty rather than a bare "options" line.
    if (options.empty()) return {};
    std::string line = "options";
    for (const std::string& option : options) line += "\t" + option;
    return line + "\n";
}

}  // namespace

std::string StyleListing() {
    std::string out;
    for (StyleCode code = 0; code < kStyleCount; ++code)
        out += std::to_string(code) + "\t" + EnglishStyleName(code) + "\n";
    return out;
}

std::string StyleDescription(StyleCode code) {
    if (!IsStyleCode(code)) return {};
    const StyleDeclaration& style = StyleInfo(code);
    std::string out = "code\t" + std::to_string(code) + "\n";
    out += "name\t" + EnglishStyleName(code) + "\n";
    out += std::string("available\t") + (style.run ? "yes" : "not yet") + "\n";
    for (int slot = 1; slot <= kSlotCount; ++slot) out += SlotLine(style, slot);
    out += CouplingLine(style.coupling);
    out += OptionsLine(style.extras);
    return out;
}

std::string CodesWhere(StyleTest test) {
    std::vector<StyleCode> codes;
    for (StyleCode code = 0; code < kStyleCount; ++code)
        if (test(StyleInfo(code))) codes.push_back(code);
    if (codes.empty()) return {};
    std::string text = codes.size() == 1 ? "code " : "codes ";
    for (size_t i = 0; i < codes.size(); ++i) {
        // The last code is joined by " and " and earlier ones by ", ". For {4, 15, 20}: i=1 adds
        // ", " and i=2 adds " and ", giving "codes 4, 15 and 20". Two codes give "codes 4 and 15".
        if (i > 0) text += i + 1 == codes.size() ? " and " : ", ";
        text += std::to_string(codes[i]);
    }
    return text;
}

bool HasMaxButton(const StyleDeclaration& style) {
    for (const SlotDeclaration& slot : style.slots)
        if (slot.maxButton) return true;
    return false;
}

std::string StyleCodeSpan() {
    // The loops above run code from 0 while code < kStyleCount, so the highest code is kStyleCount
    // - 1.
    return "0.." + std::to_string(kStyleCount - 1);
}

}  // namespace bv::cli

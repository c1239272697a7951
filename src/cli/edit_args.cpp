/*
 * Turns the words after the edit command's input and output into a list of edit operations, in the
 * order given, by matching each flag against one table. Each table entry says whether the flag
 * takes a value and, for whole-number flags, the accepted range. ParseValue reads that value into
 * the operation. The first bad word stops parsing with a message.
 */
#include "cli/edit_args.h"
#include "cli/parse_number.h"

#include <charconv>

namespace bv::cli {

namespace {

// min and max are read only for whole-number flags; --rotate and --resize parse their own forms
// and leave both at 0.
struct OpFlag {
    const char* flag;
    EditKind kind;
    bool takesValue;
    int min = 0;  // the range of a whole-number value
    int max = 0;
};

// The ranges of the source-modification window's controls; blur/sharpen takes
// up to 100 steps either way.
constexpr OpFlag kOps[] = {
    {"--median", EditKind::Median, true, 0, 9},
    {"--brightness", EditKind::Brightness, true, -100, 100},
    {"--contrast", EditKind::Contrast, true, -100, 100},
    {"--saturation", EditKind::Saturation, true, -100, 100},
    {"--blur-sharpen", EditKind::BlurSharpen, true, -100, 100},
    {"--auto-contrast", EditKind::AutoContrast, false},
    {"--vibrance", EditKind::Vibrance, false},
    {"--invert", EditKind::Invert, false},
    {"--rotate", EditKind::RotateRight, true},
    {"--resize", EditKind::Resize, true},
};

Status ParseValue(const OpFlag& entry, const std::string& text, EditOp& op) {
    const std::string flag = entry.flag;
    // --rotate is listed once, as RotateRight, and its value picks the kind: left turns the
    // operation into RotateLeft.
    if (entry.kind == EditKind::RotateRight) {
        if (text == "left")
            op.kind = EditKind::RotateLeft;
        else if (text == "right")
            op.kind = EditKind::RotateRight;
        else
            return Status::Error("--rotate takes left or right, not '" + text + "'");
        return Status::Ok();
    }
    if (entry.kind == EditKind::Resize) {
        // The text is split at the first x or X: "1920x1080" gives width 1920 and height 1080,
        // while "1920" alone has no x and is refused.
        const size_t x = text.find_first_of("xX");
        if (x == std::string::npos || !ParseWholeNumber(text.substr(0, x), op.width) ||
            !ParseWholeNumber(text.substr(x + 1), op.height))
            return Status::Error("--resize takes WIDTHxHEIGHT, not '" + text + "'");
        return Status::Ok();
    }
    const std::string range = std::to_string(entry.min) + " to " + std::to_string(entry.max);
    // Example: --brightness 150 parses but lies outside -100 to 100, so it gets the out-of-range
    // message rather than the not-a-number one.
    const WholeNumber parsed = ParseWholeNumberInRange(text, entry.min, entry.max, op.value);
    if (parsed == WholeNumber::kNotANumber)
        return Status::Error(flag + " takes a whole number from " + range + ", not '" + text + "'");
    if (parsed == WholeNumber::kOutOfRange)
        return Status::Error(flag + " must be from " + range + ", not " + text);
    return Status::Ok();
}

}  // namespace

Result<std::vector<EditOp>> ParseEditArgs(const std::vector<std::string>& args) {
    std::vector<EditOp> ops;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::string inlineValue;
        bool hasInlineValue = false;
        // Only words starting with "--" are split at '=', so "--median=3" gives flag --median and
        // value 3.
        if (const size_t eq = flag.find('='); eq != std::string::npos && flag.rfind("--", 0) == 0) {
            inlineValue = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
            hasInlineValue = true;
        }
        const OpFlag* entry = nullptr;
        for (const OpFlag& candidate : kOps)
            if (flag == candidate.flag) entry = &candidate;
        if (!entry) return Status::Error("unknown edit operation '" + args[i] + "'");
        EditOp op;
        op.kind = entry->kind;
        if (entry->takesValue) {
            if (!hasInlineValue) {
                if (i + 1 >= args.size()) return Status::Error(flag + " needs a value");
                // The next word is taken whatever it looks like, so "--brightness -20" reads -20
                // as the value.
                inlineValue = args[++i];
            }
            if (Status s = ParseValue(*entry, inlineValue, op); !s.ok()) return s;
        } else if (hasInlineValue) {
            return Status::Error(flag + " takes no value");
        }
        ops.push_back(op);
    }
    // An empty list is an error, so edit never just copies the picture.
    if (ops.empty()) return Status::Error("no edit operation given");
    return ops;
}

}  // namespace bv::cli

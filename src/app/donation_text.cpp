#include "app/donation_text.h"

#include <array>
#include <fstream>

namespace bv {

namespace {

constexpr std::string_view kEnglish = "English";
constexpr std::array<std::string_view, 7> kOwnTexts = {
    "French", "Polish", "Italian", "Spanish", "Hungarian", "Japanese", "Hangul"};
// A few paragraphs; a larger file is not a donation text.
constexpr std::streamsize kMaxTextBytes = 64 * 1024;

bool ReadText(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::string bytes(static_cast<size_t>(kMaxTextBytes) + 1, '\0');
    file.read(bytes.data(), kMaxTextBytes + 1);
    if (file.gcount() > kMaxTextBytes) return false;
    bytes.resize(static_cast<size_t>(file.gcount()));
    // A byte-order mark and CR LF line ends are the editor's, not the text's.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    text.clear();
    for (char c : bytes)
        if (c != '\r') text += c;
    return true;
}

}  // namespace

std::string_view DonationTextName(std::string_view language) {
    for (std::string_view own : kOwnTexts)
        if (own == language) return own;
    return kEnglish;
}

std::string ReadDonationText(const std::string& assetFolder, std::string_view language) {
    const std::string folder = assetFolder + "/lang/donation/";
    std::string text;
    if (ReadText(folder + std::string(DonationTextName(language)) + ".txt", text)) return text;
    if (ReadText(folder + std::string(kEnglish) + ".txt", text)) return text;
    return {};
}

}  // namespace bv

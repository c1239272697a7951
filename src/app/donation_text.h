#pragma once
// The text of the donation window by language: lang/donation/<Name>.txt of the
// asset folder for the languages that have their own, English for the others
// and whenever a language's file cannot be read.

#include <string>
#include <string_view>

namespace bv {

// The donation text's file name (without .txt) for a language name.
std::string_view DonationTextName(std::string_view language);

// The text for language, read from assetFolder; empty when not even the
// English text can be read.
std::string ReadDonationText(const std::string& assetFolder, std::string_view language);

}  // namespace bv

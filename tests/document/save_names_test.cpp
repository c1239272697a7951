/*
 * Checks the string rules for naming a saved picture: the name proposed from the source name,
 * style and slot values, the name proposed while a render runs, the extension each save filter
 * adds, and the format picked from a typed extension.
 */
#include "document/save_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bv {
namespace {

// Five slot values that appear, joined by underscores, at the end of long proposed names.
const SaveNameSlots kSlots = {12, 0, -3, 100, 7};

struct ProposalCase {
    std::string sourceName;
    bool longFileNames;
    std::string expected;
};

TEST(SaveNames, ProposedNames) {
    // Short names drop the source's last four characters and add "_Brushvale.jpg", so
    // "holiday.jpeg" keeps its dot and "abc" leaves nothing. An unnamed source (empty or
    // "Brushvale image") gives "Brushvale image.jpg", which long names keep whole before adding
    // the style and slots.
    const std::vector<ProposalCase> cases = {
        {"holiday.jpg", false, "holiday_Brushvale.jpg"},
        {"holiday.jpeg", false, "holiday._Brushvale.jpg"},
        {"holiday.png", false, "holiday_Brushvale.jpg"},
        {"Brushvale image", false, "Brushvale image.jpg"},
        {"", false, "Brushvale image.jpg"},
        {"abc", false, "_Brushvale.jpg"},
        {"holiday.jpg", true, "Brushvale_holiday_Oil painting_12_0_-3_100_7.jpg"},
        {"Brushvale image", true, "Brushvale image.jpg_Oil painting_12_0_-3_100_7.jpg"},
        {"", true, "Brushvale image.jpg_Oil painting_12_0_-3_100_7.jpg"},
    };
    for (const ProposalCase& c : cases) {
        SCOPED_TRACE(c.sourceName + (c.longFileNames ? " long" : " short"));
        EXPECT_EQ(ProposedSaveName(c.sourceName, c.longFileNames, "Oil painting", kSlots),
                  c.expected);
    }
}

TEST(SaveNames, ProposedNamesDuringARender) {
    // The number goes between "Brushvale" and the name, whose last four characters become ".jpg",
    // so "scan.tiff" turns into "scan..jpg". For unnamed sources the number comes after "Brushvale
    // image" instead.
    EXPECT_EQ(ProposedInProgressSaveName("holiday.jpg", 42), "Brushvale 42 holiday.jpg");
    EXPECT_EQ(ProposedInProgressSaveName("scan.tiff", 0), "Brushvale 0 scan..jpg");
    EXPECT_EQ(ProposedInProgressSaveName("Brushvale image", 73), "Brushvale image 73.jpg");
    EXPECT_EQ(ProposedInProgressSaveName("", 100), "Brushvale image 100.jpg");
}

struct FilterCase {
    std::string chosen;
    SaveFilter filter;
    std::string written;
};

TEST(SaveNames, EachFilterAppendsItsExtensionUnlessTheNameEndsInIt) {
    // The extension test ignores case, and the JPEG filter accepts both .jpg and .jpeg. Folders in
    // the path are kept, and an empty name becomes just the extension.
    const std::vector<FilterCase> cases = {
        {"holiday_Brushvale.jpg", SaveFilter::Jpeg, "holiday_Brushvale.jpg"},
        {"x.JPEG", SaveFilter::Jpeg, "x.JPEG"},
        {"x.Jpg", SaveFilter::Jpeg, "x.Jpg"},
        {"x", SaveFilter::Jpeg, "x.jpg"},
        {"x.png", SaveFilter::Jpeg, "x.png.jpg"},
        {"holiday_Brushvale.jpg", SaveFilter::Png, "holiday_Brushvale.jpg.png"},
        {"x.PNG", SaveFilter::Png, "x.PNG"},
        {"x.jpeg", SaveFilter::Bmp, "x.jpeg.bmp"},
        {"/pictures/x.BMP", SaveFilter::Bmp, "/pictures/x.BMP"},
        {"", SaveFilter::Bmp, ".bmp"},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(FileNameForFilter(c.chosen, c.filter), c.written);
    }
}

struct TargetCase {
    std::string chosen;
    SaveFilter filter;
    std::string proposed;
    SaveTarget written;
};

TEST(SaveNames, ATypedPictureExtensionChoosesTheFormat) {
    const std::string proposal = "holiday_Brushvale.jpg";
    // A typed .png, .jpg, .jpeg or .bmp sets the format whatever the filter, unless the name is
    // the unchanged proposal. A .tif, or an extension on a folder, counts as no extension.
    const std::vector<TargetCase> cases = {
        // Typed over the proposal: the extension wins over the filter.
        {"/p/name.png", SaveFilter::Jpeg, proposal, {"/p/name.png", SaveFilter::Png}},
        {"/p/name.JPEG", SaveFilter::Bmp, proposal, {"/p/name.JPEG", SaveFilter::Jpeg}},
        {"/p/name.Bmp", SaveFilter::Png, proposal, {"/p/name.Bmp", SaveFilter::Bmp}},
        {"name.jpg", SaveFilter::Png, "", {"name.jpg", SaveFilter::Jpeg}},
        // The proposal kept while another filter was chosen: the filter's rule.
        {"/p/holiday_Brushvale.jpg",
         SaveFilter::Png,
         proposal,
         {"/p/holiday_Brushvale.jpg.png", SaveFilter::Png}},
        {"/p/holiday_Brushvale.jpg",
         SaveFilter::Jpeg,
         proposal,
         {"/p/holiday_Brushvale.jpg", SaveFilter::Jpeg}},
        // No picture extension typed: the filter's format and extension.
        {"/p/name", SaveFilter::Png, proposal, {"/p/name.png", SaveFilter::Png}},
        {"/p/name.tif", SaveFilter::Bmp, proposal, {"/p/name.tif.bmp", SaveFilter::Bmp}},
        {"/p.png/name", SaveFilter::Jpeg, proposal, {"/p.png/name.jpg", SaveFilter::Jpeg}},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.chosen);
        const SaveTarget target = SaveTargetFor(c.chosen, c.filter, c.proposed);
        EXPECT_EQ(target.fileName, c.written.fileName);
        EXPECT_EQ(target.format, c.written.format);
    }
}

TEST(SaveNames, NamedSource) {
    // An empty name and "Brushvale image" both count as having no source name.
    EXPECT_TRUE(IsNamedSource("a.jpg"));
    EXPECT_FALSE(IsNamedSource("Brushvale image"));
    EXPECT_FALSE(IsNamedSource(""));
}

}  // namespace
}  // namespace bv

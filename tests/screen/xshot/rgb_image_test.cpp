// PNG round trip and the blank-picture rule of the screenshot checker.
#include "tests/screen/xshot/rgb_image.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Checks that pictures survive a trip through a PNG file, that blankness turns on a single
// differing pixel, and that failed reads and writes name the file concerned. tempPath puts the
// process id into each file name, so test processes running at the same time do not share files,
// and uniform builds the one-colour pictures that the blank cases start from.
std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("xshot_test_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

xshot::RgbImage uniform(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    xshot::RgbImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set(x, y, r, g, b);
    return img;
}

TEST(RgbImage, PngRoundTripKeepsEveryPixel) {
    // Unequal sides and a different colour in each pixel expose swapped axes, reordered rows or
    // exchanged colour channels.
    xshot::RgbImage img(3, 2);
    img.set(0, 0, 255, 0, 0);
    img.set(1, 0, 0, 255, 0);
    img.set(2, 0, 0, 0, 255);
    img.set(0, 1, 1, 2, 3);
    img.set(1, 1, 254, 253, 252);
    img.set(2, 1, 128, 128, 128);
    std::string path = tempPath("roundtrip.png");
    std::string error;
    ASSERT_TRUE(xshot::writePng(path, img, error)) << error;
    xshot::RgbImage back;
    ASSERT_TRUE(xshot::readPng(path, back, error)) << error;
    // The picture is already in memory, so the file can go before the comparisons.
    std::remove(path.c_str());
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgb, img.rgb);
}

TEST(RgbImage, BlankMeansAtMostOneColour) {
    // On a 5 by 4 picture, (4, 3) is the last of 20 pixels, so the count must run to the end to
    // see the second colour.
    xshot::RgbImage lastDiffers = uniform(5, 4, 200, 200, 200);
    lastDiffers.set(4, 3, 200, 200, 201);
    xshot::RgbImage firstDiffers = uniform(5, 4, 0, 0, 0);
    // Here the odd pixel comes first, so the second colour turns up at pixel (1, 0).
    firstDiffers.set(0, 0, 1, 0, 0);
    struct Case {
        const char* name;
        xshot::RgbImage img;
        bool blank;
    } cases[] = {
        {"empty", xshot::RgbImage(), true},
        {"one pixel", uniform(1, 1, 9, 9, 9), true},
        {"uniform black", uniform(64, 48, 0, 0, 0), true},
        {"uniform white", uniform(64, 48, 255, 255, 255), true},
        {"last pixel differs in blue by one", lastDiffers, false},
        {"first pixel differs in red by one", firstDiffers, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xshot::isBlank(c.img), c.blank) << c.name;
}

TEST(RgbImage, ReadFailuresNameTheFile) {
    std::string missing = tempPath("missing.png");
    std::string notPng = tempPath("text.png");
    // The text is longer than the eight signature bytes, so it is the comparison that rejects it,
    // not a short read.
    std::ofstream(notPng) << "this is not a picture\n";
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {missing, "cannot open file"},
        {notPng, "not a PNG file"},
    };
    for (const Case& c : cases) {
        xshot::RgbImage img;
        std::string error;
        EXPECT_FALSE(xshot::readPng(c.path, img, error));
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::remove(notPng.c_str());
}

TEST(RgbImage, WriteFailureNamesTheFile) {
    // The directory is never created, so opening the file for writing fails.
    std::string path = tempPath("no_such_dir") + "/shot.png";
    std::string error;
    EXPECT_FALSE(xshot::writePng(path, uniform(2, 2, 1, 2, 3), error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    // An empty picture is refused before the file is opened, which leaves nothing to delete.
    EXPECT_FALSE(xshot::writePng(tempPath("empty.png"), xshot::RgbImage(), error));
}

}  // namespace

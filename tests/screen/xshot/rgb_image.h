// RgbImage: an 8-bit RGB picture in memory, written to and read from PNG,
// and the "is it blank?" question the screen tests ask of every screenshot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xshot {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, rows top to bottom

    RgbImage() = default;
    RgbImage(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3, 0) {}

    void set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    std::uint32_t pixel(int x, int y) const;  // 0xRRGGBB
};

// Writes img as an 8-bit RGB PNG; on failure returns false and sets error
// to a message naming the file.
[[nodiscard]] bool writePng(const std::string& path, const RgbImage& img, std::string& error);

// Reads any PNG libpng understands into 8-bit RGB (alpha dropped).
[[nodiscard]] bool readPng(const std::string& path, RgbImage& img, std::string& error);

// Number of distinct colours, counting stops at limit (blank check needs 2).
std::size_t countColours(const RgbImage& img, std::size_t limit = 2);

// A picture is blank when it is empty or holds a single colour.
inline bool isBlank(const RgbImage& img) { return countColours(img, 2) < 2; }

}  // namespace xshot

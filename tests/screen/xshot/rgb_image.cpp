// PNG input and output through libpng, and the colour count.
#include "tests/screen/xshot/rgb_image.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>

namespace xshot {

// Stores pixels as packed RGB bytes, moves them to and from PNG files through libpng, and counts
// distinct colours. set and pixel share one offset rule, row by row and three bytes per pixel,
// which the PNG functions also use to find the start of a row. Both PNG functions hold the file in
// a FilePtr, so each return closes it, and they route libpng errors through a setjmp block that
// frees the libpng structures and fills in the error text.
void RgbImage::set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Widening y first keeps the product out of int range limits. With width 5, pixel (4, 3)
    // starts at byte (3 * 5 + 4) * 3 = 57. Coordinates are not checked, so callers must stay
    // inside the picture.
    std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    rgb[at] = r;
    rgb[at + 1] = g;
    rgb[at + 2] = b;
}

std::uint32_t RgbImage::pixel(int x, int y) const {
    std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    // Red lands in the top byte: 1, 2, 3 becomes 0x010203.
    return (std::uint32_t(rgb[at]) << 16) | (std::uint32_t(rgb[at + 1]) << 8) | rgb[at + 2];
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool writePng(const std::string& path, const RgbImage& img, std::string& error) {
    if (img.width <= 0 || img.height <= 0) {
        error = path + ": cannot write an empty image";
        return false;
    }
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = path + ": cannot create file: " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = path + ": out of memory for the PNG writer";
        return false;
    }
    // libpng reports an error by jumping back here with a non-zero result, so this must be set
    // before the calls below that can fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = path + ": PNG encoding failed";
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.height; ++y) {
        // The cast only satisfies the parameter type; the row is read, not changed.
        auto row = const_cast<png_bytep>(img.rgb.data() + static_cast<std::size_t>(y) * img.width * 3);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may first reach the disk here, so a full disk can show up only now; the
    // closer ignores the result of fclose.
    if (std::fflush(file.get()) != 0) {
        error = path + ": write failed: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool readPng(const std::string& path, RgbImage& img, std::string& error) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = path + ": cannot open file: " + std::strerror(errno);
        return false;
    }
    unsigned char signature[8];
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        error = path + ": not a PNG file";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = path + ": out of memory for the PNG reader";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + ": damaged PNG data";
        return false;
    }
    png_init_io(png, file.get());
    // The signature check has already consumed eight bytes, and libpng must be told or it would
    // look for the signature again.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    // Normalise every colour type and depth to 8-bit RGB.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    // Makes the row layout reflect the conversions above. A 16-bit RGBA row of width 3 shrinks
    // from 24 bytes to 9, which is what the rows of out provide.
    png_read_update_info(png, info);
    int w = static_cast<int>(png_get_image_width(png, info));
    int h = static_cast<int>(png_get_image_height(png, info));
    RgbImage out(w, h);
    for (int y = 0; y < h; ++y)
        png_read_row(png, out.rgb.data() + static_cast<std::size_t>(y) * w * 3, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // img is replaced only after the whole file was read, so a failed read leaves it as it was.
    img = std::move(out);
    return true;
}

std::size_t countColours(const RgbImage& img, std::size_t limit) {
    std::unordered_set<std::uint32_t> seen;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            seen.insert(img.pixel(x, y));
            // Stopping early spares the blank check from scanning the rest: with limit 2, the
            // second colour ends the count.
            if (seen.size() >= limit)
                return seen.size();
        }
    return seen.size();
}

}  // namespace xshot

// PNG files from engine images, for screenshots, with libpng's simplified writer.
#include <png.h>

#include <cstring>

#include "engine/log.h"
#include "sdl_backend.h"

namespace sdl {

// Checks that the pixels cover the stated size, then has libpng write them as 8-bit RGBA; either
// failure is logged and returns false.
bool writePng(const std::string& path, const engine::Image& image) {
    // The cast makes the product size_t, out of int overflow's reach. A 2 by 2 image needs 16
    // bytes; extra bytes are ignored.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < size_t(image.width) * image.height * 4) {
        engine::log("png: nothing to write to %s", path.c_str());
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), image.width * 4, nullptr)) {
        engine::log("png: cannot write %s (%s)", path.c_str(), png.message);
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace sdl

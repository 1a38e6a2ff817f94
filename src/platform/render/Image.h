#pragma once
// Image: 8-bit RGBA pixels, row 0 at the top, and PNG (or JPEG) files in and out (stb_image,
// stb_image_write). Sprites are read with it, screenshots written.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4

    std::uint8_t* Pixel(int x, int y) {
        return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)) *
                     4];
    }
    const std::uint8_t* Pixel(int x, int y) const { return const_cast<Image*>(this)->Pixel(x, y); }
};

// A file that cannot be read or written as an image; the message names the file.
class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Image LoadImage(const std::string& path);
// Writes a PNG through a temporary file renamed over `path`, so a failed write never leaves
// half a picture behind.
void WritePng(const std::string& path, const Image& image);
// The same as a JPEG (quality 90, no alpha).
void WriteJpeg(const std::string& path, const Image& image);
// PNG for a name ending in .png, JPEG for .jpg or .jpeg (any case); an ImageError otherwise.
void WriteImage(const std::string& path, const Image& image);

}  // namespace platform

/*
 * Reads and writes picture files through the stb libraries and turns their failures into
 * ImageError. Both public writers go through Write, which checks the buffer, encodes to a
 * temporary file and then renames it. Only the PNG decoder is built in, so a JPEG written here
 * can't be loaded back.
 */
#include "platform/render/Image.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace platform {

Image LoadImage(const std::string& path) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The 4 asks for RGBA whatever the file holds; `channels` receives the file's own count and
    // isn't used. The unique_ptr frees stb's buffer even if the copy below throws.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load(path.c_str(), &width, &height, &channels, 4), stbi_image_free);
    if (!pixels) {
        throw ImageError(path + ": cannot read the image (" + stbi_failure_reason() + ")");
    }
    Image image;
    image.width = width;
    image.height = height;
    // Widened before multiplying: 30000 x 30000 x 4 is 3.6 billion, too large for an int.
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    image.rgba.assign(pixels.get(), pixels.get() + bytes);
    return image;
}

namespace {

enum class Format { Png, Jpeg };

void Write(const std::string& path, const Image& image, Format format) {
    // The encoders take no buffer length and would read past the end of a short one.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        throw ImageError(path + ": the picture to write is empty or has the wrong size");
    }
    constexpr int kJpegQuality = 90;
    // Lies beside the target, so the rename doesn't have to cross file systems.
    const std::string temporary = path + ".tmp";
    const int written = format == Format::Png
                            ? stbi_write_png(temporary.c_str(), image.width, image.height, 4,
                                             image.rgba.data(), image.width * 4)
                            : stbi_write_jpg(temporary.c_str(), image.width, image.height, 4,
                                             image.rgba.data(), kJpegQuality);
    if (written == 0) {
        // Copied before the cleanup, since std::remove may change errno.
        const std::string reason = std::strerror(errno);
        std::remove(temporary.c_str());
        throw ImageError(path + ": cannot write the picture (" + reason + ")");
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    // The error_code form of rename doesn't throw, which leaves room to delete the temporary file
    // first.
    if (error) {
        std::remove(temporary.c_str());
        throw ImageError(path + ": cannot write the picture (" + error.message() + ")");
    }
}

}  // namespace

void WritePng(const std::string& path, const Image& image) {
    Write(path, image, Format::Png);
}

void WriteJpeg(const std::string& path, const Image& image) {
    Write(path, image, Format::Jpeg);
}

void WriteImage(const std::string& path, const Image& image) {
    // Only the last extension counts: "a.b.PNG" becomes ".png", and a name without one ends in the
    // error below.
    std::string extension = std::filesystem::path(path).extension().string();
    // std::tolower is undefined for negative values, so each character is passed as unsigned.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".png") {
        WritePng(path, image);
    } else if (extension == ".jpg" || extension == ".jpeg") {
        WriteJpeg(path, image);
    } else {
        throw ImageError(path + ": a picture's name ends in .png, .jpg or .jpeg");
    }
}

}  // namespace platform

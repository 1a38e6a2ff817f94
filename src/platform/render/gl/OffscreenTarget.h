#pragma once
// OffscreenTarget: a framebuffer of its own, multisampled, to draw a picture that no window
// shows (screenshots), and reading it back as an Image.

#include "platform/render/Image.h"
#include "platform/render/gl/GlObjects.h"

namespace platform::gl {

class OffscreenTarget {
public:
    // Up to `samples` samples a pixel, as many as the context offers. Throws GlError when the
    // framebuffer cannot be made.
    OffscreenTarget(int width, int height, int samples = 4);

    int width() const { return width_; }
    int height() const { return height_; }
    // Makes it the framebuffer drawn into.
    void Bind() const;
    // The picture drawn so far, row 0 at the top.
    Image Read() const;

private:
    int width_;
    int height_;
    Framebuffer multisampled_;
    Renderbuffer color_;
    Renderbuffer depth_;
    Framebuffer resolved_;
    Renderbuffer resolvedColor_;
};

// The bound read framebuffer's pixels, row 0 at the top.
Image ReadFramebuffer(int width, int height);

}  // namespace platform::gl

/*
 * Copies printable ASCII and whole well-formed UTF-8 sequences, and escapes other bytes one at a
 * time. Utf8Length decides whether a sequence passes, and its result tells the main loop how far
 * to move.
 */
#include "platform/base/Printable.h"

#include <array>

namespace platform {
namespace {

void Escape(unsigned char byte, std::string& out) {
    constexpr std::array kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                 '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    if (byte == '\n') {
        out += "\\n";
    } else if (byte == '\t') {
        out += "\\t";
    } else if (byte == '\r') {
        out += "\\r";
    } else {
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
    }
}

// The length of the well-formed UTF-8 sequence of a printable character starting at `at`
// (C1 controls, overlong forms and surrogates do not count), or 0.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t code = 0;
    // Leads 0xc0 and 0xc1 could only begin overlong forms, so two-byte sequences need no overlong
    // check below.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: c3 a9 gives 0x03, then 0xe9.
        code = (code << 6) | (byte(at + i) & 0x3f);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    // The last test catches C1 controls, which arrive as c2 80 to c2 9f.
    const bool invalid = code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) || code < 0xa0;
    return overlong || invalid ? 0 : length;
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7f) {
            out += text[i++];
        } else if (const std::size_t length = byte >= 0x80 ? Utf8Length(text, i) : 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            Escape(byte, out);
            // Moving on by one byte lets valid text after a broken sequence survive: e2 82 41
            // becomes "\xe2\x82A".
            ++i;
        }
    }
    return out;
}

}  // namespace platform

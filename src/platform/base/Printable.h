#pragma once
// Text from outside (file contents, flags, input lines) made safe to echo in a message: control
// bytes and bytes that are not UTF-8 become "\n", "\t" or "\xNN", so a message stays one line
// and cannot drive the terminal. Valid UTF-8 letters pass unchanged; a backslash stays a
// backslash.

#include <string>
#include <string_view>

namespace platform {

std::string Printable(std::string_view text);

}  // namespace platform

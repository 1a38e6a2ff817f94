#pragma once
// ContentError: a content file that cannot be used. Its message is one line naming the file,
// where in it (a JSON pointer such as "/objects/2/components/0/moveSpeed", or a line and column
// for text that is not JSON) and the problem. Control bytes from the file are escaped.

#include <stdexcept>
#include <string>

#include "platform/base/Printable.h"

namespace platform {

class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& file, const std::string& where, const std::string& problem)
        : std::runtime_error(
              Printable(file + ": " + (where.empty() ? "" : where + ": ") + problem)),
          file_(file) {}

    // The file the problem is in.
    const std::string& file() const { return file_; }

    // The same error, noting which reference in which file needed the broken one.
    ContentError NeededBy(const std::string& file, const std::string& where) const {
        return ContentError(
            *this, std::string(what()) + Printable(" (needed by " + file + ": " + where + ")"));
    }

private:
    ContentError(const ContentError& inner, const std::string& message)
        : std::runtime_error(message), file_(inner.file_) {}
    std::string file_;
};

}  // namespace platform

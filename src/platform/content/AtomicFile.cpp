#include "platform/content/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace platform {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& what, int error) {
    throw std::runtime_error("cannot write " + file.string() + ": " + what + ": " +
                             std::strerror(error));
}

// Closes the descriptor and, unless released, removes the temporary file.
class TempFile {
public:
    TempFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
    ~TempFile() {
        Close();
        if (!kept_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    int fd() const { return fd_; }
    int Close() {
        int result = 0;
        if (fd_ >= 0) {
            result = ::close(fd_);
            fd_ = -1;
        }
        return result;
    }
    void Keep() { kept_ = true; }

private:
    std::filesystem::path path_;
    int fd_;
    bool kept_ = false;
};

// A temporary name no other writer uses: "<file>.tmp-<pid>-<random>". The process id lets a
// later run tell a dead writer's leftovers (Preferences removes those), but it does not tell
// writers apart everywhere (in the browser every module has the same one), so the name carries
// random bits too, and O_EXCL refuses a name that is taken all the same.
std::string TempSuffix() {
    static std::random_device device;
    static std::mt19937_64 bits(device() ^ (std::uint64_t{device()} << 32));
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits()));
    return text;
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& file, std::string_view contents) {
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) {
        Fail(file, "cannot create " + folder.string(), made.value());
    }
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = file.string() + ".tmp-" + std::to_string(static_cast<long>(::getpid())) + "-" +
               TempSuffix();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && (errno != EEXIST || attempt == 7)) {
            break;
        }
    }
    if (fd < 0) {
        Fail(file, "cannot create " + temp.string(), errno);
    }
    TempFile guard(temp, fd);
    for (std::size_t done = 0; done < contents.size();) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            Fail(file, "write failed", errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        Fail(file, "flush failed", errno);
    }
    if (guard.Close() != 0) {
        Fail(file, "close failed", errno);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        Fail(file, "rename failed", errno);
    }
    guard.Keep();
    // The rename itself lives in the folder: flush it too (best effort, not all file systems
    // allow it).
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace platform

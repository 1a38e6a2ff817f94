/*
 * Runs the game through a shell and hands back its exit code and both output streams, with helpers
 * that turn a traced stdout into JSON events. A test makes a Scratch, writes its input files
 * there, passes the folder to RunSquadrush, then filters the result with TraceLines and Events.
 * The Scratch must outlive the runs that use it, as its destructor deletes the folder.
 */
#pragma once
// Running the built squadrush executable from tests, and reading its trace.

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace squadrush_test {

namespace fs = std::filesystem;

struct Run {
    int exitCode;
    std::string out;  // stdout
    std::string err;  // stderr
};

// A file that cannot be opened gives an empty string, not an error.
inline std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh folder for one test's files.
class Scratch {
public:
    // The process id separates test processes running side by side and the counter separates
    // folders within one; anything left under the same name is cleared first.
    Scratch() {
        static int count = 0;
        path_ = fs::temp_directory_path() / ("squadrush-exe-test-" + std::to_string(::getpid()) +
                                             "-" + std::to_string(count++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Scratch() {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    fs::path Write(const std::string& name, const std::string& text) const {
        const fs::path file = path_ / name;
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on file before
        // a run reads it.
        std::ofstream(file) << text;
        return file;
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Stdout comes through the pipe and is read to its end before pclose waits for the exit status.
// Stderr goes to a file that each run in the same folder overwrites, so Run keeps a copy.
inline Run RunSquadrush(const std::string& args, const Scratch& scratch) {
    const fs::path errFile = scratch.path() / "stderr.txt";
    const std::string command = std::string(SQUADRUSH_EXE) + " " + args + " 2>" + errFile.string();
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        out += buffer.data();
    }
    const int status = pclose(pipe);
    return {WEXITSTATUS(status), out, ReadFile(errFile)};
}

// Parsing throws on a line that is not JSON, so this suits only the stdout of a run with --trace.
inline std::vector<nlohmann::json> TraceLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line));  // every line must be JSON
    }
    return lines;
}

// Copies the matching lines in trace order; each line must have an "event" field.
inline std::vector<nlohmann::json> Events(const std::vector<nlohmann::json>& lines,
                                          const std::string& event) {
    std::vector<nlohmann::json> found;
    for (const auto& line : lines) {
        if (line["event"] == event) {
            found.push_back(line);
        }
    }
    return found;
}

}  // namespace squadrush_test

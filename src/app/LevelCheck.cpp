/*
 * Plays a grid of levels, seeds and two play styles and turns the results into a table, a list of
 * failures and an exit code. Run settles the level range, fills a list of jobs, lets RunAll store
 * a result in each, then sums them per level and style. Where processes exist, RunAll forks one
 * child per job, which sends its result back as a line of text through a pipe; otherwise the jobs
 * run in turn in this process.
 */
#include "app/LevelCheck.h"

#ifndef __EMSCRIPTEN__
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "app/LevelRun.h"

namespace app {
namespace {

using Outcome = LevelRunResult::Outcome;

struct Job {
    int level = 0;
    int seed = 0;
    Autopilot::Style style = Autopilot::Style::Reading;
    LevelRunResult result;
};

#ifndef __EMSCRIPTEN__
// One result as one line through the pipe: outcome, soldiers, seconds, then the error text.
std::string Encode(const LevelRunResult& r) {
    std::string error = r.error;
    // Decode reads the error with a single getline, so a line break inside it would cut the text
    // short.
    for (char& c : error) {
        c = (c == '\n') ? ' ' : c;
    }
    char head[64];
    std::snprintf(head, sizeof head, "%d %d %.3f ", static_cast<int>(r.outcome), r.soldiers,
                  r.seconds);
    // The head has at most 63 characters, so a line is at most 63 + 300 + 1 = 364 bytes and the
    // child's single write fits into its empty pipe.
    return head + error.substr(0, 300) + "\n";
}

// Reads back a line of Encode: "0 12 41.500 " gives Won, 12 soldiers, 41.5 seconds and an empty
// error. Text without the three numbers, such as none at all from a child that died early, becomes
// a failed run.
LevelRunResult Decode(const std::string& text) {
    LevelRunResult r;
    std::istringstream in(text);
    int outcome = static_cast<int>(Outcome::Failed);
    if (!(in >> outcome >> r.soldiers >> r.seconds)) {
        r.outcome = Outcome::Failed;
        r.error = "the run's process reported nothing";
        return r;
    }
    r.outcome = static_cast<Outcome>(outcome);
    // Drops the one space that Encode puts after the seconds, so it does not become part of the
    // error.
    in.get();
    std::getline(in, r.error);
    return r;
}

// Runs `jobs` in child processes, at most `parallel` at a time.
void RunAll(std::vector<Job>& jobs, const std::filesystem::path& content, int parallel) {
    struct Running {
        std::size_t job;
        int fd;
        std::string text;
    };
    std::map<pid_t, Running> running;
    std::size_t next = 0;
    // A fork copies unflushed output, which could then appear twice.
    std::cout.flush();
    std::cerr.flush();
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && static_cast<int>(running.size()) < parallel) {
            int fds[2];
            if (::pipe(fds) != 0) {
                throw std::runtime_error(std::string("--check-levels: pipe: ") +
                                         std::strerror(errno));
            }
            const pid_t pid = ::fork();
            if (pid < 0) {
                throw std::runtime_error(std::string("--check-levels: fork: ") +
                                         std::strerror(errno));
            }
            // The child plays its one job, writes the line and leaves with _exit, which skips the
            // exit handlers and stream flushing inherited from the parent.
            if (pid == 0) {
                ::close(fds[0]);
                const Job& job = jobs[next];
                const std::string line =
                    Encode(PlayLevel(content, job.level, static_cast<std::uint64_t>(job.seed),
                                     job.style, LevelCheck::kMaxSeconds + 1.0));
                [[maybe_unused]] const auto written = ::write(fds[1], line.data(), line.size());
                ::_exit(0);
            }
            ::close(fds[1]);
            // The parent closes its write end before it forks again, so no later child inherits
            // it. The child then holds the only one, and its exit ends the pipe.
            running[pid] = {next++, fds[0], {}};
        }
        // Wait until some pipe has something or was closed, then read just those.
        std::vector<pollfd> polls;
        // Filled in map order; the loop below walks the same map, so polls[index] belongs to the
        // entry at `it`.
        for (auto& [pid, r] : running) {
            polls.push_back({r.fd, POLLIN, 0});
        }
        // After an interrupted poll the revents are still 0 from above, so the loop below skips
        // every entry and the poll is repeated.
        if (::poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR) {
            throw std::runtime_error(std::string("--check-levels: poll: ") + std::strerror(errno));
        }
        std::size_t index = 0;
        // index moves on even when an entry is erased, because polls keeps a slot for it.
        for (auto it = running.begin(); it != running.end(); ++index) {
            Running& r = it->second;
            // POLLHUP counts too: it marks a closed pipe, whose read returns 0 once it is drained.
            if ((polls[index].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                ++it;
                continue;
            }
            char buffer[512];
            const ssize_t n = ::read(r.fd, buffer, sizeof buffer);
            if (n > 0) {
                // A result may arrive in pieces, so the text is gathered until the pipe ends and
                // decoded only then.
                r.text.append(buffer, static_cast<std::size_t>(n));
                ++it;
                continue;
            }
            if (n < 0 && errno == EINTR) {
                ++it;
                continue;
            }
            // End of the pipe: the child is done.
            int status = 0;
            ::waitpid(it->first, &status, 0);
            ::close(r.fd);
            LevelRunResult result = Decode(r.text);
            // The signal number replaces whatever Decode made of the text, which for a crash
            // before the write is only that nothing was reported.
            if (WIFSIGNALED(status)) {
                result.outcome = Outcome::Failed;
                result.error = std::string("killed by signal ") + std::to_string(WTERMSIG(status));
            }
            jobs[r.job].result = result;
            it = running.erase(it);
        }
    }
}
#else
// The browser has no processes: one run after the other.
void RunAll(std::vector<Job>& jobs, const std::filesystem::path& content, int /*parallel*/) {
    for (Job& job : jobs) {
        job.result = PlayLevel(content, job.level, static_cast<std::uint64_t>(job.seed), job.style,
                               LevelCheck::kMaxSeconds + 1.0);
    }
}
#endif

// Totals for one level and style; soldiers and seconds are sums, divided by `runs` when the table
// is printed.
struct Tally {
    int runs = 0;
    int wins = 0;
    double soldiers = 0.0;
    double seconds = 0.0;
    std::vector<std::string> problems;
};

const char* StyleName(Autopilot::Style style) {
    return style == Autopilot::Style::Reading ? "autopilot" : "naive";
}

}  // namespace

// "3" gives 3 to 3 and "2-5" gives 2 to 5. The split is at the first dash, so "-3" has an empty
// first part and "1-2-3" a second part "2-3"; both are refused.
LevelRange ParseLevelRange(const std::string& text, int count) {
    auto number = [&](const std::string& part) {
        int value = 0;
        std::size_t used = 0;
        try {
            value = std::stoi(part, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // stoi stops at the first character it can't use: "3x" has used 1 of 2. The empty check is
        // needed because a used of 0 would equal a size of 0.
        if (part.empty() || used != part.size() || value < 0) {
            throw CommandLineError("--levels: '" + text + "' is not a level or a range A-B");
        }
        return value;
    };
    const auto dash = text.find('-');
    LevelRange range;
    range.first = number(text.substr(0, dash));
    range.last = dash == std::string::npos ? range.first : number(text.substr(dash + 1));
    if (range.last < range.first) {
        throw CommandLineError("--levels: '" + text + "' ends before it starts");
    }
    if (range.last >= count) {
        throw CommandLineError("--levels: '" + text + "' goes beyond the " + std::to_string(count) +
                               " authored levels (0 to " + std::to_string(count - 1) + ")");
    }
    return range;
}

// Keeps references to the command line and both streams, so they must outlive this object; the
// content path is its own.
LevelCheck::LevelCheck(const CommandLine& line, std::filesystem::path content, std::ostream& out,
                       std::ostream& err)
    : line_(line), content_(std::move(content)), out_(out), err_(err) {}

int LevelCheck::Run() {
    const auto started = std::chrono::steady_clock::now();
    int count = 0;
    try {
        count = AuthoredLevelCount(content_);
    } catch (const std::exception& error) {
        err_ << "squadrush: --check-levels: " << error.what() << "\n";
        return 2;
    }
    if (count == 0) {
        err_ << "squadrush: --check-levels: the road builder has no authored levels\n";
        return 2;
    }
    LevelRange range{0, count - 1};
    try {
        if (line_.levels) {
            range = ParseLevelRange(*line_.levels, count);
        }
    } catch (const CommandLineError& error) {
        err_ << "squadrush: " << error.what() << "\n";
        return 2;
    }
    const int seeds = line_.seeds.value_or(kDefaultSeeds);
    // hardware_concurrency may return 0 when the count is unknown. With 0 jobs in parallel RunAll
    // would start nothing and wait forever.
    const int parallel =
        line_.jobs.value_or(std::max(1, static_cast<int>(std::thread::hardware_concurrency())));

    std::vector<Job> jobs;
    for (int level = range.first; level <= range.last; ++level) {
        for (int seed = 1; seed <= seeds; ++seed) {
            for (auto style : {Autopilot::Style::Reading, Autopilot::Style::Naive}) {
                jobs.push_back({level, seed, style, {}});
            }
        }
    }
    try {
        RunAll(jobs, content_, parallel);
    } catch (const std::exception& error) {
        err_ << "squadrush: " << error.what() << "\n";
        return 1;
    }

    std::map<std::pair<int, Autopilot::Style>, Tally> tallies;
    for (const Job& job : jobs) {
        Tally& t = tallies[{job.level, job.style}];
        const LevelRunResult& r = job.result;
        ++t.runs;
        t.soldiers += r.soldiers;
        t.seconds += r.seconds;
        const std::string who =
            std::string(StyleName(job.style)) + ", seed " + std::to_string(job.seed);
        switch (r.outcome) {
            case Outcome::Won:
                ++t.wins;
                // PlayLevel gets one second more than the limit, so a win at 300.5 s arrives as
                // Won and is caught here. It still counts as a win.
                if (r.seconds > kMaxSeconds) {
                    t.problems.push_back(who + ": won only after " +
                                         std::to_string(static_cast<int>(r.seconds)) + " s");
                }
                break;
            case Outcome::Lost:
                // A late loss is a problem for both styles, a loss in time only for the autopilot:
                // the naive player may lose.
                if (r.seconds > kMaxSeconds) {
                    t.problems.push_back(who + ": lost only after " +
                                         std::to_string(static_cast<int>(r.seconds)) + " s");
                } else if (job.style == Autopilot::Style::Reading) {
                    t.problems.push_back(who + ": lost");
                }
                break;
            case Outcome::Unfinished:
                t.problems.push_back(who + ": neither won nor lost within 300 s");
                break;
            case Outcome::Failed:
                t.problems.push_back(who + ": failed: " + r.error);
                break;
        }
    }

    out_ << "| level | autopilot won | soldiers left | naive won | naive soldiers left | "
            "seconds |\n"
         << "|---:|---:|---:|---:|---:|---:|\n";
    int failures = 0;
    int warnings = 0;
    // Collected here so that they follow the table and do not break its rows apart.
    std::ostringstream notes;
    for (int level = range.first; level <= range.last; ++level) {
        const Tally& a = tallies[{level, Autopilot::Style::Reading}];
        const Tally& n = tallies[{level, Autopilot::Style::Naive}];
        char row[200];
        std::snprintf(row, sizeof row, "| %d | %d/%d | %.1f | %d/%d | %.1f | %.1f |\n", level,
                      a.wins, a.runs, a.soldiers / a.runs, n.wins, n.runs, n.soldiers / n.runs,
                      a.seconds / a.runs);
        out_ << row;
        for (const Tally* t : {&a, &n}) {
            for (const std::string& problem : t->problems) {
                notes << "FAIL level " << level << ": " << problem << "\n";
                ++failures;
            }
        }
        // Warnings don't touch the exit code; only failures do.
        if (level >= kFirstHardLevel && n.wins == n.runs) {
            notes << "warning: level " << level
                  << ": the naive player won on every seed: too easy\n";
            ++warnings;
        }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    out_ << notes.str();
    char tail[200];
    std::snprintf(tail, sizeof tail,
                  "%d levels, %d seeds, %zu runs in %.1f s on %d jobs: %s (%d failure%s, %d "
                  "warning%s)\n",
                  range.last - range.first + 1, seeds, jobs.size(), wall, parallel,
                  failures == 0 ? "passed" : "FAILED", failures, failures == 1 ? "" : "s", warnings,
                  warnings == 1 ? "" : "s");
    out_ << tail;
    return failures == 0 ? 0 : 1;
}

}  // namespace app

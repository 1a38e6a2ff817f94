// Asynchronous helpers: LazyData snapshots and the failure-absorbing waits, driven by the
// engine's scheduler.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "kit/core/LazyData.h"
#include "kit/core/TaskExtensions.h"
#include "platform/engine/Engine.h"

using namespace TarskGameKit;
using platform::NextFrame;
using platform::Routine;
using platform::Task;

namespace {

// Drives coroutine tasks through a real engine and checks when they complete, what they give and
// what reaches the log. A test hands a task to Await, which starts a detached routine that writes
// the result into an optional; the test then steps the engine and looks at that optional, the
// scheduler's routine count and the captured log lines. An optional that is still unset means its
// task has not completed. The small coroutines after the fixture supply success or failure, either
// at once or one frame later.
class AsyncTest : public ::testing::Test {
protected:
    AsyncTest() { engine.log().SetConsole(false); }

    // Starts a routine that stores what `task` completes with.
    template <typename T>
    void Await(Task<T> task, std::optional<T>& out) {
        platform::StartDetached(Store(std::move(task), out));
    }
    // The task is taken by value so that it lives in the coroutine frame across suspensions. The
    // optional is held only by reference and must outlive the routine. If the await throws,
    // emplace is not reached and the optional stays unset.
    template <typename T>
    static Routine Store(Task<T> task, std::optional<T>& out) {
        out.emplace(co_await std::move(task));
    }

    platform::Engine engine;
    platform::LogCapture log;
    // Declared last because its initializer uses both the engine and the capture, and members are
    // initialized in declaration order.
    int sink = log.Attach(engine.log());
};

Task<int> FailAfterAFrame() {
    co_await NextFrame{};
    throw std::runtime_error("lost connection");
}
Task<int> FailAtOnce() {
    throw std::runtime_error("no network");
    // Never reached, but the co_return is what makes this function a coroutine. Without it the
    // throw would hit the caller before a Task exists.
    co_return 0;
}
Task<int> SevenAfterAFrame() {
    co_await NextFrame{};
    co_return 7;
}
Task<void> FailVoidAfterAFrame(bool& resumed) {
    co_await NextFrame{};
    // Set before the throw, so a test can tell that the body got past its frame wait even though
    // the failure itself is absorbed.
    resumed = true;
    throw std::runtime_error("upload failed");
}

TEST_F(AsyncTest, TheFourSnapshots) {
    const auto error = std::make_exception_ptr(std::runtime_error("e"));
    struct Case {
        const char* name;
        LazyData<std::shared_ptr<int>> data;
        bool loading;
        bool hasError;
        bool hasValue;
        bool empty;
    };
    const Case cases[] = {
        {"Loading", LazyData<std::shared_ptr<int>>::Loading(), true, false, false, false},
        {"Error", LazyData<std::shared_ptr<int>>::Error(error), false, true, false, false},
        {"Data", LazyData<std::shared_ptr<int>>::Data(std::make_shared<int>(1)), false, false, true,
         false},
        {"Data(null)", LazyData<std::shared_ptr<int>>::Data(nullptr), false, false, false, true},
        {"Empty", LazyData<std::shared_ptr<int>>::Empty(), false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.data.IsLoading(), c.loading);
        EXPECT_EQ(c.data.Exception() != nullptr, c.hasError);
        EXPECT_EQ(c.data.Value() != nullptr, c.hasValue);
        EXPECT_EQ(c.data.isEmpty(), c.empty);
    }
    // For a plain int, zero is a real value: Data(0) is not empty, whereas Data(nullptr) in the
    // table is.
    EXPECT_TRUE(LazyData<int>::Empty().isEmpty());
    EXPECT_FALSE(LazyData<int>::Data(0).isEmpty());
}

TEST_F(AsyncTest, AwaitingASettledSnapshotCompletesAtOnceWithItsValueOrTheDefault) {
    std::optional<int> data, failed, empty;
    Await(LazyData<int>::Data(4).AwaitDataOrNull(), data);
    Await(LazyData<int>::Error(std::make_exception_ptr(std::runtime_error("e"))).AwaitDataOrNull(),
          failed);
    Await(LazyData<int>::Empty().AwaitDataOrNull(), empty);
    // No frame has run: none of them yielded.
    EXPECT_EQ(data, 4);
    // An unset optional does not equal 0, so these checks prove both that the task completed and
    // that it gave the default.
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(empty, 0);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(AsyncTest, AwaitingALoadingSnapshotKeepsYielding) {
    std::optional<int> result;
    Await(LazyData<int>::Loading().AwaitDataOrNull(), result);
    engine.StepFrames(10);
    EXPECT_FALSE(result.has_value());
    // The single routine started by Await is still scheduled after ten frames, so it is waiting
    // and was not dropped.
    EXPECT_EQ(engine.scene().routines().Count(), 1u);
}

TEST_F(AsyncTest, CatchToNullGivesTheResultOrTheDefault) {
    std::optional<int> ok, late, early;
    Await(CatchToNull(SevenAfterAFrame()), ok);
    Await(CatchToNull(FailAfterAFrame()), late);
    Await(CatchToNull(FailAtOnce()), early);
    // Checked before any step: this task never yields, so its failure has already become 0, while
    // the other two still need a frame.
    EXPECT_EQ(early, 0);
    EXPECT_FALSE(ok.has_value());
    engine.Step();
    EXPECT_EQ(ok, 7);
    EXPECT_EQ(late, 0);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(AsyncTest, CatchReturnsAtOnceAndAFailureLeavesNoTrace) {
    bool resumed = false;
    Catch(FailVoidAfterAFrame(resumed));
    Catch(FailAtOnce());
    EXPECT_FALSE(resumed);
    engine.StepFrames(2);
    EXPECT_TRUE(resumed);
    EXPECT_EQ(engine.scene().routines().Count(), 0u);
    EXPECT_TRUE(log.lines.empty());
    // Without Catch the same failure is logged by the scheduler.
    platform::StartDetached(FailVoidAfterAFrame(resumed));
    // The capture was empty until here, so the one error comes from the uncaught routine alone.
    engine.StepFrames(2);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
}

}  // namespace

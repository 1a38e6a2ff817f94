// Observable subjects: replay, delivery order, disposal, failures and re-entrant use.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/core/Subject.h"

using namespace TarskGameKit;

namespace {

using Strings = std::vector<std::string>;

// Records every value a subscription receives.
struct Recording {
    Strings seen;
    // The returned callback holds a pointer to this recording, so the recording must stay in place
    // for as long as values can be delivered to it.
    ISubject<std::string>::Callback Callback() {
        return [this](const std::string& v) { seen.push_back(v); };
    }
};

TEST(Subject, ALateSubscriberGetsTheLatestReplayValuesBeforeSubscribeReturns) {
    struct Case {
        int replay;
        Strings submitted;
        Strings replayed;
    };
    // Each row gives the replay size, the values submitted before anyone subscribes, and what a
    // late subscriber then receives, oldest first. With size 3 and A, B, C, D, the A is dropped
    // and B, C, D are replayed; with size 0 nothing is kept.
    const Case cases[] = {
        {1, {"A", "B"}, {"B"}},
        {3, {"A", "B", "C", "D"}, {"B", "C", "D"}},
        {3, {"A"}, {"A"}},
        {0, {"A", "B"}, {}},
        {2, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("replay " + std::to_string(c.replay));
        Subject<std::string> subject(c.replay);
        for (const auto& v : c.submitted) {
            subject.Submit(v);  // no observers yet: still stored
        }
        Recording late;
        subject.Subscribe(late.Callback());
        EXPECT_EQ(late.seen, c.replayed);
        // Value() reads as the newest kept value. With a replay of 0 it is None even after two
        // submissions, since neither was kept.
        if (c.replayed.empty()) {
            EXPECT_TRUE(subject.Value().IsNone());
        } else {
            EXPECT_TRUE(subject.Value() == c.replayed.back());
        }
        subject.Submit("E");
        // The replayed values come first in the list, so only the last entry is compared.
        EXPECT_EQ(late.seen.back(), "E");
    }
}

TEST(Subject, ReplayMustNotBeNegative) {
    // Zero is a valid size and means no replay; -1 is the nearest value that is refused.
    EXPECT_NO_THROW(Subject<int>(0));
    // Caught by hand rather than with EXPECT_THROW, because the message is checked as well as the
    // type.
    try {
        Subject<int> subject(-1);
        FAIL() << "a negative replay was accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "replay must be a positive int");
    }
    // An empty callback is refused when subscribing, not later when a value is delivered.
    EXPECT_THROW(Subject<int>(1).Subscribe(nullptr), std::invalid_argument);
}

TEST(Subject, ObserversRunInSubscriptionOrderEvenWithOneCallback) {
    Subject<int> subject(0);
    std::vector<std::string> calls;
    auto first = subject.Subscribe([&](int v) { calls.push_back("first " + std::to_string(v)); });
    std::function<void(const int&)> shared = [&](int v) {
        calls.push_back("shared " + std::to_string(v));
    };
    auto a = subject.Subscribe(shared);
    auto b = subject.Subscribe(shared);
    // Subscribing the same function twice makes two separate observers, so one submission calls it
    // twice and each can be disposed on its own.
    EXPECT_NE(a, b);
    subject.Submit(1);
    EXPECT_EQ(calls, (Strings{"first 1", "shared 1", "shared 1"}));
}

TEST(Subject, ADisposedObserverHearsNothingMoreAndDisposingAgainIsHarmless) {
    Subject<std::string> subject(1);
    Recording viaHandle, viaSubject, kept;
    auto h1 = subject.Subscribe(viaHandle.Callback());
    auto h2 = subject.Subscribe(viaSubject.Callback());
    auto h3 = subject.Subscribe(kept.Callback());
    subject.Submit("A");
    h1->Dispose();
    subject.Dispose(h2);
    h1->Dispose();
    // The same observer was already disposed through its shared pointer; this call repeats it
    // through the overload that takes a reference.
    subject.Dispose(*h2);
    subject.Submit("B");
    EXPECT_EQ(viaHandle.seen, Strings{"A"});
    EXPECT_EQ(viaSubject.seen, Strings{"A"});
    EXPECT_EQ(kept.seen, (Strings{"A", "B"}));
    // An observer of no subject, and a handle that outlives its subject.
    Observer<std::string>([](const std::string&) {}).Dispose();
    auto gone = std::make_unique<Subject<std::string>>(1);
    auto orphan = gone->Subscribe(kept.Callback());
    // The handle keeps the observer alive after its subject is destroyed, so its Dispose has to
    // cope with a subject that is gone.
    gone.reset();
    orphan->Dispose();
}

TEST(Subject, AValueDeliveredIsAlreadyTheStoredValue) {
    Subject<int> subject(1);
    // Starts as None, so the check below also fails if the callback never ran.
    Option<int> seenInside = None<>::Value();
    subject.Subscribe([&](int) { seenInside = subject.Value(); });
    subject.Submit(4);
    EXPECT_TRUE(seenInside == 4);
}

TEST(Subject, AThrowingCallbackEndsThePassButTheValueStaysStored) {
    Subject<std::string> subject(1);
    Recording before, after;
    subject.Subscribe(before.Callback());
    // Stands between the two recordings, so the one before it has received "bad" when it throws
    // and the one after it has not.
    subject.Subscribe([](const std::string& v) {
        if (v == "bad") {
            throw std::runtime_error("subscriber failed");
        }
    });
    subject.Subscribe(after.Callback());
    EXPECT_THROW(subject.Submit("bad"), std::runtime_error);
    EXPECT_EQ(before.seen, Strings{"bad"});
    EXPECT_TRUE(after.seen.empty());
    EXPECT_TRUE(subject.Value() == "bad");
    // The subject accepts submissions again after the failure. The last observer gets "good"
    // alone; the value it missed is not delivered later.
    subject.Submit("good");
    EXPECT_EQ(after.seen, Strings{"good"});
}

TEST(Subject, AThrowingReplayEndsSubscribeButTheObserverStaysRegistered) {
    Subject<std::string> subject(2);
    subject.Submit("A");
    subject.Submit("B");
    Strings seen;
    // Replay goes oldest first, so the throw on "A" means "B" is never replayed to this observer.
    EXPECT_THROW(subject.Subscribe([&](const std::string& v) {
        seen.push_back(v);
        if (v == "A") {
            throw std::runtime_error("replay failed");
        }
    }),
                 std::runtime_error);
    EXPECT_EQ(seen, Strings{"A"});
    // Subscribe threw and returned no handle, yet the observer had been registered before the
    // replay began, so "C" reaches it.
    subject.Submit("C");
    EXPECT_EQ(seen, (Strings{"A", "C"}));
}

TEST(Subject, ASubmitFromACallbackReachesEveryoneBeforeThePassGoesOn) {
    Subject<int> subject(1);
    Strings order;
    subject.Subscribe([&](int v) {
        order.push_back("first " + std::to_string(v));
        // The condition ends the recursion: the nested submission of 2 does not submit again.
        if (v == 1) {
            subject.Submit(2);
        }
    });
    subject.Subscribe([&](int v) { order.push_back("second " + std::to_string(v)); });
    subject.Submit(1);
    // The nested pass runs to its end inside the first callback, so the second observer hears 2
    // before 1. The last value an observer hears is therefore not always the stored one, which is
    // 2 here.
    EXPECT_EQ(order, (Strings{"first 1", "first 2", "second 2", "second 1"}));
    EXPECT_TRUE(subject.Value() == 2);
}

TEST(Subject, ChangingTheObserversDuringAPassOrSubmittingDuringAReplayIsRefused) {
    {
        Subject<int> subject(0);
        subject.Subscribe([&](int) { subject.Subscribe([](int) {}); });
        // Gives the pass another observer to move on to after the first callback has changed the
        // list.
        subject.Subscribe([](int) {});
        EXPECT_THROW(subject.Submit(1), std::logic_error);
    }
    {
        Subject<int> subject(0);
        // Declared ahead of the callback that captures it by reference. It is filled in by the
        // second Subscribe, before Submit runs that callback.
        std::shared_ptr<Observer<int>> second;
        int secondCalls = 0;
        subject.Subscribe([&](int) { second->Dispose(); });
        second = subject.Subscribe([&](int) { ++secondCalls; });
        EXPECT_THROW(subject.Submit(1), std::logic_error);
        EXPECT_EQ(secondCalls, 0);
    }
    {
        Subject<int> subject(2);
        subject.Submit(1);
        subject.Submit(2);
        std::vector<int> seen;
        EXPECT_THROW(subject.Subscribe([&](int v) {
            seen.push_back(v);
            if (v == 1) {
                // The observer is registered before its replay starts, so this submission reaches
                // it at once as 3. The replay is then refused before it gets to the stored 2.
                subject.Submit(3);
            }
        }),
                     std::logic_error);
        // The inner submission was delivered; the replay stopped after it.
        EXPECT_EQ(seen, (std::vector<int>{1, 3}));
    }
}

TEST(Subject, ACallbackMayDestroyItsSubject) {
    auto subject = std::make_unique<Subject<int>>(1);
    int laterCalls = 0;
    subject->Subscribe([&](int) { subject.reset(); });
    subject->Subscribe([&](int) { ++laterCalls; });
    subject->Submit(1);
    EXPECT_EQ(subject, nullptr);
    // The pass still reaches the second observer after the first has destroyed the subject, so
    // delivery must not depend on the subject's own members staying alive.
    EXPECT_EQ(laterCalls, 1);
}

TEST(Subject, ACopyIsAFreshSubjectWithTheSameReplay) {
    // Component copies copy their subjects: the copy must not share the original's observers.
    Subject<int> original(1);
    int calls = 0;
    original.Subscribe([&](int) { ++calls; });
    original.Submit(1);
    // The copy takes over the replay size but neither the stored value nor the observers, so
    // submitting to it leaves the original's call count and value alone.
    Subject<int> copy(original);
    EXPECT_EQ(copy.replay(), 1);
    EXPECT_TRUE(copy.Value().IsNone());
    copy.Submit(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(original.Value() == 1);
}

}  // namespace

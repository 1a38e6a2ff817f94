// Collection and control extensions: list and array queries, flag and reference callbacks,
// option-returning sequence and dictionary queries, and VectorExt::With.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <ranges>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/core/Kit.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"

using namespace TarskGameKit;

namespace {

// Pins down the results of the collection, callback, option, vector and canvas helpers, and also
// how much work they do to get them. Many tests pass callbacks that bump a counter or append a
// letter, then compare the tally with the exact number of calls expected, so an extra or missing
// evaluation fails even if the result is right. Each test builds its own data, and the tests share
// no state. This concept holds only if both emptiness queries compile for a type, which lets a
// test assert that a call does not build.
template <typename L>
concept AcceptsIsEmpty = requires(const L& list) {
    IsEmpty(list);
    IsNotEmpty(list);
};

TEST(ListExtensions, GetGivesTheDefaultAndGetOrElseCallsOnceOutOfRange) {
    const std::vector<int> list{10, 20, 30};
    const std::array<int, 3> array{10, 20, 30};
    struct Case {
        std::ptrdiff_t index;
        int expected;  // -1: out of range
    };
    const Case cases[] = {{-1, -1}, {0, 10}, {2, 30}, {3, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index));
        // The sentinel works because the stored values are all positive. Index 3 is one past the
        // end, so Get must give 0 and GetOrElse 99.
        const bool out = c.expected < 0;
        EXPECT_EQ(Get(list, c.index), out ? 0 : c.expected);
        EXPECT_EQ(Get(array, c.index), out ? 0 : c.expected);
        int calls = 0;
        auto fallback = [&] {
            ++calls;
            return 99;
        };
        EXPECT_EQ(GetOrElse(list, c.index, fallback), out ? 99 : c.expected);
        EXPECT_EQ(GetOrElse(array, c.index, fallback), out ? 99 : c.expected);
        // The list and the array each call the fallback once when out of range, hence two; an
        // index in range must not call it at all.
        EXPECT_EQ(calls, out ? 2 : 0);
    }
    EXPECT_EQ(Get(std::vector<std::string*>{}, 0), nullptr);
    // std::vector<bool> hands out proxy objects instead of bool references, so it gets a check of
    // its own.
    EXPECT_FALSE(Get(std::vector<bool>{true}, 1));
}

TEST(ListExtensions, FirstQueries) {
    const std::vector<int> empty;
    const std::vector<int> list{1, 4, 6, 9};
    EXPECT_EQ(First(empty), 0);
    EXPECT_EQ(First(std::vector<std::shared_ptr<int>>{}), nullptr);
    EXPECT_EQ(First(list), 1);

    // Counts predicate calls across the search: 1 is rejected and 4 matches, which makes two.
    int tested = 0;
    auto even = [&](int x) {
        ++tested;
        return x % 2 == 0;
    };
    EXPECT_EQ(First(list, even), 4);
    EXPECT_EQ(tested, 2);  // nothing after the match is tested
    EXPECT_EQ(First(list, [](int x) { return x > 100; }), 0);

    int calls = 0;
    auto fallback = [&] {
        ++calls;
        return -1;
    };
    EXPECT_EQ(FirstOrElse(list, fallback), 1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(FirstOrElse(empty, fallback), -1);
    EXPECT_EQ(FirstOrElse(
                  list, [](int x) { return x > 5; }, fallback),
              6);
    EXPECT_EQ(FirstOrElse(
                  list, [](int x) { return x > 100; }, fallback),
              -1);
    // One call came from the empty list and one from the search for x > 100. The search that found
    // 6 added none.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(FirstOrElse(std::array<int, 0>{}, fallback), -1);
    EXPECT_EQ(First(std::array<int, 2>{7, 8}, [](int x) { return x == 8; }), 8);
}

TEST(ListExtensions, EmptinessAndMissingLists) {
    const std::vector<int> empty;
    const std::vector<int> full{1};
    const std::vector<int>* missing = nullptr;
    EXPECT_TRUE(IsNullOrEmpty(missing));
    EXPECT_FALSE(IsNotNullAndNotEmpty(missing));
    EXPECT_TRUE(IsNullOrEmpty(&empty));
    EXPECT_FALSE(IsNullOrEmpty(&full));
    EXPECT_TRUE(IsNotNullAndNotEmpty(&full));
    // Smart pointers are accepted as well as raw ones, and an empty one counts as a missing list.
    EXPECT_TRUE(IsNullOrEmpty(std::shared_ptr<std::vector<int>>()));
    EXPECT_TRUE(IsEmpty(empty));
    EXPECT_TRUE(IsNotEmpty(full));
    const std::array<int, 0>* missingArray = nullptr;
    EXPECT_TRUE(IsNullOrEmpty(missingArray));
    EXPECT_TRUE(IsEmpty(std::array<int, 0>{}));
    // Emptiness goes by size and not by content: this array holds one zero element and is not
    // empty.
    EXPECT_TRUE(IsNotEmpty(std::array<int, 1>{}));
    // Only the null-aware queries take a missing list: IsEmpty of one does not build.
    static_assert(!AcceptsIsEmpty<const std::vector<int>*>);
    // The positive case shows that the concept can be met, so the assertion before it does not
    // pass merely because the concept rejects everything.
    static_assert(AcceptsIsEmpty<std::vector<int>>);
}

TEST(ListExtensions, FilterMapAndFlatMapMakeNewCollectionsInOrder) {
    const std::vector<int> list{3, 1, 3, 2};
    int calls = 0;
    auto odd = [&](int x) {
        ++calls;
        return x % 2 != 0;
    };
    EXPECT_EQ(Filter(list, odd), (std::vector<int>{3, 1, 3}));
    // One call for each element, including the rejected 2. The count is read before the empty list
    // is filtered.
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(Filter(std::vector<int>{}, odd).empty());
    EXPECT_EQ(Map(list, [](int x) { return x * 10; }), (std::vector<int>{30, 10, 30, 20}));
    // Nothing is flattened here: each element gives exactly one result, so 2 becomes the single
    // string "**" and three inputs give three strings.
    const std::vector<std::string> texts =
        FlatMap(std::vector<int>{1, 2, 3}, [](int x) { return std::string(x, '*'); });
    EXPECT_EQ(texts, (std::vector<std::string>{"*", "**", "***"}));

    const std::array<int, 3> array{1, 2, 3};
    // Mapping an array gives an array of the same size, since the element count cannot change.
    const std::array<int, 3> doubled = Map(array, [](int x) { return 2 * x; });
    EXPECT_EQ(doubled, (std::array<int, 3>{2, 4, 6}));
    const std::array<bool, 3> big = FlatMap(array, [](int x) { return x > 1; });
    EXPECT_EQ(big, (std::array<bool, 3>{false, true, true}));
    // Filtering an array gives a vector, because how many elements pass is known only at run time;
    // here two of three do.
    EXPECT_EQ(Filter(array, [](int x) { return x != 2; }), (std::vector<int>{1, 3}));
    EXPECT_EQ(ToList(array), (std::vector<int>{1, 2, 3}));
    std::vector<int> walked;
    ForEach(array, [&](int x) { walked.push_back(x); });
    EXPECT_EQ(walked, (std::vector<int>{1, 2, 3}));
}

TEST(BooleanExtensions, EachCallsExactlyTheRightCallback) {
    struct Case {
        const char* name;
        // Takes two callbacks for each helper so that one table fits all; the wrappers for If and
        // IfNot ignore the second.
        std::function<void(bool, std::function<void()>, std::function<void()>)> op;
        bool value;
        const char* expected;
    };
    const Case cases[] = {
        {"If", [](bool v, auto a, auto) { If(v, a); }, true, "a"},
        {"If", [](bool v, auto a, auto) { If(v, a); }, false, ""},
        {"IfNot", [](bool v, auto a, auto) { IfNot(v, a); }, false, "a"},
        {"IfNot", [](bool v, auto a, auto) { IfNot(v, a); }, true, ""},
        {"IfOrElse", [](bool v, auto a, auto b) { IfOrElse(v, a, b); }, true, "a"},
        {"IfOrElse", [](bool v, auto a, auto b) { IfOrElse(v, a, b); }, false, "b"},
        {"IfNotOrElse", [](bool v, auto a, auto b) { IfNotOrElse(v, a, b); }, true, "b"},
        {"IfNotOrElse", [](bool v, auto a, auto b) { IfNotOrElse(v, a, b); }, false, "a"},
    };
    for (const auto& c : cases) {
        // Records which callback ran and how often. A callback run twice would leave "aa" and
        // fail, just as a wrong one would.
        std::string calls;
        c.op(
            c.value, [&] { calls += "a"; }, [&] { calls += "b"; });
        EXPECT_EQ(calls, c.expected) << c.name << "(" << c.value << ")";
    }
    // Invoking an empty std::function throws std::bad_function_call, so getting past this line
    // shows that If left it alone.
    If(false, std::function<void()>());  // a callback that is not called may be absent
}

TEST(ObjectExtensions, CallbacksFollowThePlainNullTest) {
    int value = 5;
    int* present = &value;
    int* missing = nullptr;
    std::string calls;
    // Appended in two steps: GCC 12 at -O3 warns wrongly (-Wrestrict) on "n" + to_string.
    NotNull(present, [&](int* p) {
        calls += 'n';
        calls += std::to_string(*p);
    });
    NotNull(missing, [&] { calls += "!"; });
    NotNullOrElse(
        missing, [&] { calls += "!"; }, [&] { calls += "e"; });
    Null(missing, [&] { calls += "u"; });
    Null(present, [&] { calls += "!"; });
    NullOrElse(
        present, [&] { calls += "!"; }, [&] { calls += "p"; });
    // Reads in call order: "n5" from the present pointer, "e" from the fallback for the missing
    // one, "u" from Null, and "p" from the fallback of NullOrElse. A "!" would mark a branch that
    // should not have run.
    EXPECT_EQ(calls, "n5eup");

    // A reference to a removed scene object is still a reference.
    platform::Engine engine;
    auto& object = engine.scene().CreateObject("Gone");
    platform::Ref<platform::SceneObject> ref = object.ref();
    engine.scene().RemoveNow(object);
    // The checks that follow mean something only if the object is really gone while the reference
    // still points to it.
    ASSERT_FALSE(ref.IsPresent());
    bool called = false;
    NotNull(ref, [&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_FALSE(NoneIfNull(ref).IsNone());
    // Only a reference that was never bound to an object counts as null.
    EXPECT_TRUE(NoneIfNull(platform::Ref<platform::SceneObject>()).IsNone());
}

TEST(OptionEnumerableExtensions, FirstAndLastKeepNullElementsAndStopEarly) {
    int a = 1;
    const std::vector<int*> nullFirst{nullptr, &a};
    const auto first = FirstOrNone(nullFirst);
    // Stops the test here on a None, because reading the content of an empty option throws.
    ASSERT_FALSE(first.IsNone());
    EXPECT_EQ(first.Content(), nullptr);
    EXPECT_TRUE(FirstOrNone(std::vector<int>{}).IsNone());
    EXPECT_TRUE(LastOrNone(std::vector<int>{}).IsNone());
    EXPECT_TRUE(LastOrNone(std::vector<int>{1, 2, 3}) == 3);

    int reads = 0;
    const std::vector<int> list{5, 6, 7, 8};
    // transform_view itself: emscripten's libc++ has no views::transform adaptor.
    auto counted = std::ranges::transform_view(list, [&](int x) {
        ++reads;
        return x;
    });
    EXPECT_TRUE(FirstOrNone(counted) == 5);
    // The counter sits in the view's transform, so one read proves that the rest of the sequence
    // was never touched.
    EXPECT_EQ(reads, 1);
    int tested = 0;
    auto even = [&](int x) {
        ++tested;
        return x % 2 == 0;
    };
    EXPECT_TRUE(FirstOrNone(list, even) == 6);
    // 5 is rejected and 6 matches, so 7 and 8 are never tested.
    EXPECT_EQ(tested, 2);
    EXPECT_TRUE(FirstOrNone(list, [](int x) { return x > 8; }).IsNone());
}

TEST(OptionEnumerableExtensions, SelectOptionalIsLazyAndMapsOnEveryWalk) {
    int maps = 0;
    auto keepOdd = [&](int x) -> Option<int> {
        ++maps;
        if (x % 2 == 0) {
            return None<>::Value();
        }
        return x;
    };
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
    // emscripten's libc++ has no owning_view, so no view keeps a temporary: a named list.
    const std::vector<int> numbers{1, 2, 3};
    auto odd = SelectOptional(numbers, keepOdd);
#else
    auto odd = SelectOptional(std::vector<int>{1, 2, 3}, keepOdd);  // kept by the view
#endif
    // Building the view maps nothing; the work happens while it is walked.
    EXPECT_EQ(maps, 0);
    std::vector<int> walked;
    for (int x : odd) {
        walked.push_back(x);
    }
    EXPECT_EQ(walked, (std::vector<int>{1, 3}));
    // All three elements are mapped, including the 2 that is then dropped.
    EXPECT_EQ(maps, 3);
    EXPECT_TRUE(LastOrNone(odd) == 3);  // a second walk maps again
    // Finding the last element takes a full walk, and results are not cached, so the count goes
    // from 3 to 6.
    EXPECT_EQ(maps, 6);
    EXPECT_TRUE(FirstOrNone(odd) == 1);
    // The first element, 1, is already kept, so the walk ends after a single map and the count
    // goes from 6 to 7.
    EXPECT_EQ(maps, 7);

    const std::vector<std::string> names{"a", "", "c"};
    // The empty string makes When give a None, so only "a" and "c" contribute, each with length 1.
    auto lengths = SelectOptional(
        names, [](const std::string& s) { return When(static_cast<int>(s.size()), !s.empty()); });
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
    auto& shown = lengths;  // its transform_view wants a const begin of the view it wraps
    const std::vector<int> expected{1, 1};
#else
    // Wraps the result in a standard view to show that the two compose: the lengths 1 and 1 come
    // out as 10 and 10.
    auto shown = std::ranges::transform_view(lengths, [](int n) { return n * 10; });
    const std::vector<int> expected{10, 10};
#endif
    std::vector<int> seen;
    for (int n : shown) {
        seen.push_back(n);
    }
    EXPECT_EQ(seen, expected);
    static_assert(std::ranges::view<decltype(lengths)>);
}

TEST(OptionDictionaryExtensions, TryGetValueFindsOnlyStoredKeys) {
    const std::map<std::string, int> ordered{{"a", 1}};
    const std::unordered_map<int, std::string> hashed{{2, "two"}};
    EXPECT_TRUE(TryGetValue(ordered, "a") == 1);
    // A missing key gives None and not a default value. Both maps are const, so a lookup cannot
    // insert one either.
    EXPECT_TRUE(TryGetValue(ordered, "b").IsNone());
    EXPECT_TRUE(TryGetValue(hashed, 2) == "two");
    EXPECT_TRUE(TryGetValue(hashed, 3).IsNone());
}

TEST(OptionObjectExtensions, WhenAndNoneIfNull) {
    EXPECT_TRUE(When(4, true) == 4);
    EXPECT_TRUE(When(4, false).IsNone());
    int calls = 0;
    auto big = [&](int x) {
        ++calls;
        return x > 3;
    };
    EXPECT_TRUE(When(4, big) == 4);
    EXPECT_TRUE(When(2, big).IsNone());
    // The predicate runs once per When, whether it accepts (4) or rejects (2).
    EXPECT_EQ(calls, 2);

    auto held = std::make_shared<int>(1);
    EXPECT_TRUE(NoneIfNull(std::shared_ptr<int>()).IsNone());
    EXPECT_TRUE(NoneIfNull(held) == held);
    EXPECT_TRUE(NoneIfNull(static_cast<int*>(nullptr)).IsNone());
    EXPECT_TRUE(NoneIfNull(0) == 0);  // a value that cannot be missing
}

TEST(VectorExt, WithReplacesOnlyTheGivenComponents) {
    const glm::vec3 v{1, 2, 3};
    EXPECT_EQ(VectorExt::With(v, std::nullopt, std::nullopt, 9.0f), glm::vec3(1, 2, 9));
    EXPECT_EQ(VectorExt::With(v, 7.0f), glm::vec3(7, 2, 3));
    // An explicit zero is a replacement, not an omission: only std::nullopt or a left-out argument
    // keeps the old component.
    EXPECT_EQ(VectorExt::With(v, std::nullopt, 0.0f), glm::vec3(1, 0, 3));
    EXPECT_EQ(VectorExt::With(v), v);
    EXPECT_EQ(With(v, 4.0f, 5.0f, 6.0f), glm::vec3(4, 5, 6));
}

}  // namespace

TEST(UIExtensions, GetLargerSortOrderInSceneTakesTheTopActiveCanvasFoldedFromZero) {
    struct Case {
        std::vector<int> orders;
        int expected;
    };
    // The maximum starts from zero, so negative orders never win: {-5} gives 0 and not -5, the
    // same as a scene with no canvases.
    const Case cases[] = {{{}, 0}, {{2, 7, -1}, 7}, {{0, 5, 2}, 5}, {{-5}, 0}, {{-3, -8}, 0}};
    for (const auto& c : cases) {
        // A new engine for each case keeps canvases of earlier cases out of the result.
        platform::Engine engine;
        for (int order : c.orders) {
            engine.scene().CreateObject("Canvas").Add<platform::Canvas>().sortingOrder = order;
        }
        // Switched-off canvases do not count.
        auto& hidden = engine.scene().CreateObject("Hidden");
        // 50 here and 60 below exceed every order in the table, so counting either canvas would
        // change the result. One is switched off through its object and the other through the
        // component itself.
        hidden.Add<platform::Canvas>().sortingOrder = 50;
        hidden.SetActive(false);
        auto& disabled = engine.scene().CreateObject("Disabled").Add<platform::Canvas>();
        disabled.sortingOrder = 60;
        disabled.SetEnabled(false);
        // The object passed in is the inactive one, and its own canvas still must not count.
        EXPECT_EQ(GetLargerSortOrderInScene(hidden), c.expected)
            << testing::PrintToString(c.orders);
    }
}

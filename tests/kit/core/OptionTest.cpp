// Optional values: forms, equality (typed, untyped, with plain values), texts, hashes, mapping.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "kit/core/Option.h"

using namespace TarskGameKit;

namespace kit_option_test {

// Checks how optional values compare, print, hash, convert and map, for numbers, flags, strings,
// enums and object references. Equality is tried along two paths: typed, where two options of one
// type are compared, and through AnyValue, where only the wrapped run-time value is known. The
// types here supply the material: an enum with printable names, a small class hierarchy for
// identity and casting, and a class unrelated to it.
enum class Lane { Left, Middle, Right };

struct Shape {
    // A virtual member makes the hierarchy polymorphic, which telling a Circle from a Square at
    // run time depends on.
    virtual ~Shape() = default;
    virtual std::string ToString() const { return "shape"; }
};
struct Circle : Shape {
    std::string ToString() const override { return "circle"; }
};
// Overrides nothing, so its text is the inherited "shape".
struct Square : Shape {};
// Has no ToString and no relation to Shape; the text test and the OfType test each rely on one of
// these.
struct Plain {};

}  // namespace kit_option_test

// Supplies the names that enum texts use. Lane::Right prints as "Right", while a value outside the
// list, such as 7, prints as its number.
SR_ENUM_NAMES(kit_option_test::Lane, Left, Middle, Right);

namespace {

using kit_option_test::Circle;
using kit_option_test::Lane;
using kit_option_test::Plain;
using kit_option_test::Shape;
using kit_option_test::Square;

TEST(Option, ComparesWithPlainValuesInEitherOrder) {
    const Option<int> five = Some<int>(5);
    const Option<int> none = None<int>();
    EXPECT_TRUE(five == 5);
    EXPECT_TRUE(5 == five);
    EXPECT_TRUE(five != 4);
    EXPECT_FALSE(none == 5);
    EXPECT_TRUE(5 != none);
    EXPECT_TRUE(Some<std::string>("a") == "a");
}

TEST(Option, TypedEqualityMatchesTheFormButUntypedEqualsWantsAPlainValue) {
    const Some<int> a(5);
    const Some<int> b(5);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_FALSE(a == Some<int>(6));
    // Through the untyped Equals another option is not an int.
    EXPECT_FALSE(a.Equals(AnyValue(b)));
    EXPECT_TRUE(a.Equals(AnyValue(5)));
    // Exactly a T: neither another integer type nor a flag.
    EXPECT_FALSE(a.Equals(AnyValue(5L)));
    EXPECT_FALSE(Some<bool>(true).Equals(AnyValue(1)));
    EXPECT_FALSE(Some<Lane>(Lane::Middle).Equals(AnyValue(1)));
    EXPECT_TRUE(Some<Lane>(Lane::Middle).Equals(AnyValue(Lane::Middle)));
    // A string literal is the exception to the exact-type rule: wrapped in AnyValue, it still
    // equals a std::string.
    EXPECT_TRUE(Some<std::string>("x").Equals(AnyValue("x")));
    EXPECT_TRUE(None<int>() == None<int>());
}

TEST(Option, NoneEqualsTheMarkerAndOnlyNonesOfItsOwnType) {
    const None<int> noneInt;
    const None<std::string> noneString;
    const None<>& marker = None<>::Value();
    EXPECT_TRUE(noneInt.Equals(marker));
    EXPECT_TRUE(noneInt.Equals(AnyValue(marker)));
    EXPECT_TRUE(noneInt.Equals(AnyValue(None<int>())));
    EXPECT_TRUE(noneInt.Equals(AnyValue(Option<int>(marker))));  // an empty option is a None
    EXPECT_FALSE(noneInt.Equals(AnyValue(noneString)));
    EXPECT_FALSE(noneInt.Equals(AnyValue(0)));
    // An AnyValue that holds nothing is not a None, just as a plain 0 is not.
    EXPECT_FALSE(noneInt.Equals(AnyValue()));

    EXPECT_TRUE(marker.Equals(marker));
    EXPECT_TRUE(marker.Equals(AnyValue(noneInt)));
    EXPECT_TRUE(marker.Equals(AnyValue(noneString)));
    EXPECT_TRUE(marker.Equals(AnyValue(marker)));
    // A Some that holds the default value still has content, so it never equals the marker.
    EXPECT_FALSE(marker.Equals(AnyValue(Some<int>(0))));
    EXPECT_FALSE(marker.Equals(AnyValue(0)));
    EXPECT_FALSE(marker.Equals(AnyValue(nullptr)));
    // Value() hands out the same object on every call, which is why the marker is bound by
    // reference above.
    EXPECT_EQ(&marker, &None<>::Value());
}

TEST(Option, ANullReferenceIsASomeThatNoPlainNullEquals) {
    const Some<std::shared_ptr<Shape>> held(nullptr);
    EXPECT_FALSE(held.IsNone());
    EXPECT_EQ(held.ToString(), "Some(<null>)");
    // The hash is 0, the same as for a None, so hashes cannot tell the two apart; IsNone can.
    EXPECT_EQ(held.GetHashCode(), 0u);
    EXPECT_FALSE(held == std::shared_ptr<Shape>());
    EXPECT_FALSE(held.Equals(AnyValue(std::shared_ptr<Shape>())));
    EXPECT_FALSE(held.Equals(AnyValue(nullptr)));
    EXPECT_FALSE(held.Equals(AnyValue()));
    // Map keeps a Some even when the map gives a null reference.
    const Option<Shape*> mapped = Some<int>(1).Map([](int) -> Shape* { return nullptr; });
    EXPECT_FALSE(mapped.IsNone());
    EXPECT_EQ(mapped.Content(), nullptr);
}

TEST(Option, ObjectReferencesCompareByIdentityWhateverTheirStaticType) {
    auto circle = std::make_shared<Circle>();
    const Some<std::shared_ptr<Shape>> shape(circle);
    EXPECT_TRUE(shape == std::shared_ptr<Shape>(circle));
    EXPECT_TRUE(shape.Equals(AnyValue(circle)));        // shared_ptr<Circle>
    EXPECT_TRUE(shape.Equals(AnyValue(circle.get())));  // Circle*
    // Another Circle of the same type is unequal because only the address counts.
    EXPECT_FALSE(shape.Equals(AnyValue(std::make_shared<Circle>())));
    EXPECT_EQ(shape.GetHashCode(), std::hash<std::shared_ptr<Shape>>{}(circle));
}

TEST(Option, Texts) {
    struct Case {
        std::string text;
        std::string expected;
    };
    auto circle = std::make_shared<Circle>();
    // The texts are produced while the table is built, so the loop only compares strings.
    const Case cases[] = {
        {Some<bool>(true).ToString(), "Some(True)"},
        {Some<bool>(false).ToString(), "Some(False)"},
        {Some<int>(-42).ToString(), "Some(-42)"},
        {Some<float>(1.5f).ToString(), "Some(1.5)"},
        {Some<Lane>(Lane::Right).ToString(), "Some(Right)"},
        {Some<Lane>(static_cast<Lane>(7)).ToString(), "Some(7)"},
        {Some<std::string>("hi").ToString(), "Some(hi)"},
        {Some<std::shared_ptr<Shape>>(circle).ToString(), "Some(circle)"},
        {Some<std::shared_ptr<Shape>>(std::make_shared<Square>()).ToString(), "Some(shape)"},
        {Some<Shape*>(nullptr).ToString(), "Some(<null>)"},
        {None<int>().ToString(), "None"},
        {None<std::shared_ptr<Shape>>().ToString(), "None"},
        {None<>::Value().ToString(), "None"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, c.expected);
    }
    // An object with no text of its own shows its type.
    EXPECT_NE(Some(std::make_shared<Plain>()).ToString().find("Plain"), std::string::npos);
}

TEST(Option, HashesAreTheContentsStandardHashAndZeroForNone) {
    EXPECT_EQ(Some<int>(5).GetHashCode(), std::hash<int>{}(5));
    EXPECT_EQ(Some<bool>(true).GetHashCode(), std::hash<bool>{}(true));
    EXPECT_EQ(Some<Lane>(Lane::Middle).GetHashCode(), std::hash<Lane>{}(Lane::Middle));
    EXPECT_EQ(None<int>().GetHashCode(), 0u);
    EXPECT_EQ(None<>::Value().GetHashCode(), 0u);
}

TEST(Option, MappingRunsOnlyOnASome) {
    int calls = 0;
    auto twice = [&](int x) {
        ++calls;
        return std::to_string(2 * x);
    };
    // Mapping may change the type: 4 is doubled to 8 and comes back as a string option.
    EXPECT_TRUE(Some<int>(4).Map(twice) == "8");
    EXPECT_EQ(calls, 1);
    const Option<int> none = None<int>();
    EXPECT_TRUE(none.Map(twice).IsNone());
    // Invoking an empty std::function would throw, so this passes only if the map is never called
    // on a None.
    EXPECT_TRUE(none.Map(std::function<int(int)>()).IsNone());  // an absent map is fine
    EXPECT_EQ(calls, 1);

    auto half = [&](int x) -> Option<int> {
        ++calls;
        if (x % 2 != 0) {
            return None<>::Value();
        }
        return x / 2;
    };
    EXPECT_TRUE(Some<int>(4).MapOptional(half) == 2);
    EXPECT_TRUE(Some<int>(3).MapOptional(half).IsNone());
    EXPECT_TRUE(none.MapOptional(half).IsNone());
    // The shared counter stood at 1 after the first map. Halving 4 and trying 3 add two, and the
    // None adds nothing.
    EXPECT_EQ(calls, 3);
}

TEST(Option, ReduceCallsItsFallbackOnlyOnANoneAndEveryTime) {
    int calls = 0;
    auto fallback = [&] {
        ++calls;
        return 9;
    };
    const Option<int> none = None<int>();
    EXPECT_EQ(none.Reduce(fallback), 9);
    EXPECT_EQ(none.Reduce(fallback), 9);
    // The fallback's result is not remembered: two reductions of the same None make two calls.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Some<int>(1).Reduce(fallback), 1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(none.Reduce(3), 3);
    EXPECT_EQ(Some<int>(1).Reduce(3), 1);
    // With a flag the fallback function is still a function, not a value.
    EXPECT_FALSE(Option<bool>(None<>::Value()).Reduce([] { return false; }));
}

TEST(Option, OfTypeIsDecidedByTheTypesAlone) {
    std::shared_ptr<Shape> square = std::make_shared<Square>();
    std::shared_ptr<Shape> circle = std::make_shared<Circle>();

    // Shape and Circle are related, so the result stays a Some even though the object is a Square;
    // the failed cast shows up as null content. Callers must therefore check the content as well
    // as IsNone.
    const auto notACircle = Some(square).OfType<std::shared_ptr<Circle>>();
    EXPECT_FALSE(notACircle.IsNone());
    EXPECT_EQ(notACircle.Content(), nullptr);
    const auto aCircle = Some(circle).OfType<std::shared_ptr<Circle>>();
    EXPECT_EQ(aCircle.Content().get(), circle.get());
    EXPECT_FALSE(Some<Shape*>(circle.get()).OfType<Circle*>().IsNone());

    // With unrelated types the answer is None whatever the object is.
    EXPECT_TRUE(Some(square).OfType<std::shared_ptr<Plain>>().IsNone());
    // No numeric conversion is tried: int and long are simply different types.
    EXPECT_TRUE(Some<int>(1).OfType<long>().IsNone());
    EXPECT_TRUE(Some<int>(1).OfType<int>() == 1);
    EXPECT_TRUE(None<std::shared_ptr<Shape>>().OfType<std::shared_ptr<Circle>>().IsNone());
}

TEST(Option, TheMarkerConvertsToAnEmptyOptionOfAnyType) {
    const Option<int> i = None<>::Value();
    const Option<std::string> s = None<>::Value();
    EXPECT_TRUE(i.IsNone());
    EXPECT_TRUE(s.IsNone());
    // Reading the content of an empty option throws and does not give a default.
    EXPECT_THROW((void)i.Content(), std::logic_error);
    const Option<int> some = 3;  // a plain value converts to a Some
    EXPECT_FALSE(some.IsNone());
    EXPECT_EQ(*some, 3);
    // A Some also converts implicitly to its content type, so it can initialize a plain int.
    const int content = Some<int>(7);
    EXPECT_EQ(content, 7);
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Number.h"
#include "platform/Variant.h"

using platform::Variant;

TEST(Number, ToInt32TruncatesAndWraps) {
  struct Case { double in; std::int32_t out; };
  for (auto c : {Case{1.9, 1}, Case{-1.9, -1}, Case{NAN, 0}, Case{INFINITY, 0}, Case{4294967296.0 + 5, 5},
                 Case{2147483648.0, INT32_MIN}, Case{-2147483649.0, INT32_MAX}, Case{2147483647.9, INT32_MAX},
                 Case{-2147483648.9, INT32_MIN}, Case{-0.0, 0}, Case{-4294967296.0 - 3, -3}}) {
    EXPECT_EQ(platform::toInt32(c.in), c.out) << c.in;
  }
  EXPECT_EQ(platform::toUint32(-1), 4294967295u);
  EXPECT_EQ(platform::roundHalfUp(-2.5), -2);
  EXPECT_EQ(platform::roundHalfUp(2.5), 3);
}

TEST(Variant, ConversionsFollowTheOriginal) {
  EXPECT_TRUE(std::isnan(Variant().toNumber()));
  EXPECT_EQ(Variant(nullptr).toNumber(), 0);
  EXPECT_EQ(Variant(" 12.5 ").toNumber(), 12.5);
  EXPECT_EQ(Variant("").toNumber(), 0);
  EXPECT_EQ(Variant("0x1F").toNumber(), 31);
  EXPECT_TRUE(std::isnan(Variant("12px").toNumber()));
  EXPECT_EQ(Variant("-1e3").toNumber(), -1000);
  EXPECT_FALSE(Variant(0.0).toBoolean());
  EXPECT_FALSE(Variant(NAN).toBoolean());
  EXPECT_FALSE(Variant("").toBoolean());
  EXPECT_TRUE(Variant("0").toBoolean());
  EXPECT_EQ(Variant(true).toString(), "true");
  EXPECT_EQ(Variant::array({1, "a", nullptr}).toString(), "1,a,");
}

TEST(Variant, NumbersPrintLikeTheOriginal) {
  struct Case { double in; const char* out; };
  for (auto c : {Case{1, "1"}, Case{0.5, "0.5"}, Case{-3.25, "-3.25"}, Case{1e21, "1e+21"}, Case{123456789012, "123456789012"},
                 Case{0.000001, "0.000001"}, Case{1e-7, "1e-7"}, Case{0.1 + 0.2, "0.30000000000000004"},
                 Case{NAN, "NaN"}, Case{-INFINITY, "-Infinity"}, Case{-0.0, "0"}}) {
    EXPECT_EQ(platform::numberToString(c.in), c.out);
  }
}

TEST(Variant, SharedKindsCompareByIdentity) {
  Variant a = Variant::array({1});
  Variant b = a;
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a == Variant::array({1}));
  b.arrayPtr()->push_back(2);
  EXPECT_EQ(a.arrayPtr()->size(), 2u);
  EXPECT_EQ(Variant("x"), Variant(std::string("x")));
  EXPECT_FALSE(Variant(1) == Variant("1"));
}

TEST(Function, IdentityOfMembersAndSharedLambdas) {
  struct Host { int calls = 0; void hit() { ++calls; } void other() {} } h, h2;
  auto f1 = platform::Function<void()>::member(&h, &Host::hit);
  auto f2 = platform::Function<void()>::member(&h, &Host::hit);
  EXPECT_EQ(f1, f2);
  EXPECT_FALSE(f1 == platform::Function<void()>::member(&h, &Host::other));
  EXPECT_FALSE(f1 == platform::Function<void()>::member(&h2, &Host::hit));
  f2();
  EXPECT_EQ(h.calls, 1);
  platform::Function<void()> l1([] {});
  auto l2 = l1;
  EXPECT_EQ(l1, l2);
  EXPECT_FALSE(l1 == platform::Function<void()>([] {}));
}

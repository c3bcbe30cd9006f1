/*
 * Checks that a PropertyTable maps names to getter and setter pairs. A derived table built on its
 * base's finds both sets of names, while the base table does not see derived names. A property
 * used on an object of another class neither writes anything nor reads anything but NaN.
 */
#include "platform/PropertyTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Base : public platform::Object {
 public:
  double x() const { return mX; }
  void setX(double v) { mX = v; }
  const platform::PropertyTable* propertyTable() const override { return &table(); }
  static const platform::PropertyTable& table() {
    // A function-local static gives one table per class, built on first use and shared by every
    // instance.
    static const platform::PropertyTable t = platform::PropertyTable().add("x", &Base::x, &Base::setX);
    return t;
  }

 private:
  double mX = 0;
};

class Derived : public Base {
 public:
  double size() const { return mSize; }
  // The value is doubled so the test can tell the setter ran: setting 4 reads back 8.
  void setSize(double v) { mSize = v * 2; }
  const platform::PropertyTable* propertyTable() const override {
    static const platform::PropertyTable t =
        platform::PropertyTable(&Base::table()).add("size", &Derived::size, &Derived::setSize);
    return &t;
  }

 private:
  double mSize = 0;
};

TEST(PropertyTableTest, DerivedTableExtendsBaseAndUnknownNamesAreAbsent) {
  Derived d;
  const auto* table = d.propertyTable();
  ASSERT_NE(table, nullptr);
  table->find("x")->set(d, 3);
  table->find("size")->set(d, 4);
  EXPECT_EQ(d.x(), 3);
  EXPECT_EQ(table->find("size")->get(d), 8);
  EXPECT_EQ(table->find("nope"), nullptr);
  EXPECT_EQ(Base::table().find("size"), nullptr);
  EXPECT_EQ(platform::Object().propertyTable(), nullptr);
}

TEST(PropertyTableTest, WrongObjectIsLeftAlone) {
  platform::Object other;
  const auto* size = Derived().propertyTable()->find("size");
  size->set(other, 1);  // must not touch memory of a foreign object
  EXPECT_TRUE(std::isnan(size->get(other)));
}

}  // namespace

/*
 * A minimal platform::Object whose six double properties are published by name through a
 * PropertyTable, so tween code can read and write them from string keys. A new sprite has alpha
 * and both scales at 1, and everything else at 0.
 */
#pragma once
#include <memory>

#include "platform/Object.h"
#include "platform/PropertyTable.h"

// A small tweenable object: publishes x, y, alpha, scaleX, scaleY and rotation.
class TestSprite : public platform::Object {
 public:
  double x() const { return mX; }
  void setX(double v) { mX = v; }
  double y() const { return mY; }
  void setY(double v) { mY = v; }
  double alpha() const { return mAlpha; }
  void setAlpha(double v) { mAlpha = v; }
  double scaleX() const { return mScaleX; }
  void setScaleX(double v) { mScaleX = v; }
  double scaleY() const { return mScaleY; }
  void setScaleY(double v) { mScaleY = v; }
  double rotation() const { return mRotation; }
  void setRotation(double v) { mRotation = v; }

  std::string className() const override { return "tests::TestSprite"; }
  const platform::PropertyTable* propertyTable() const override {
    // The table is a function-local static, built once on first use and shared by every instance.
    // Each add returns the table, so the registrations chain.
    static const platform::PropertyTable table = [] {
      platform::PropertyTable t;
      t.add("x", &TestSprite::x, &TestSprite::setX)
          .add("y", &TestSprite::y, &TestSprite::setY)
          .add("alpha", &TestSprite::alpha, &TestSprite::setAlpha)
          .add("scaleX", &TestSprite::scaleX, &TestSprite::setScaleX)
          .add("scaleY", &TestSprite::scaleY, &TestSprite::setScaleY)
          .add("rotation", &TestSprite::rotation, &TestSprite::setRotation);
      return t;
    }();
    return &table;
  }

  // Returns shared ownership, which is the form the tests pass to tween builders. It writes mX
  // directly, so no setter runs.
  static std::shared_ptr<TestSprite> make(double x = 0) {
    auto s = std::make_shared<TestSprite>();
    s->mX = x;
    return s;
  }

 private:
  double mX = 0, mY = 0, mAlpha = 1, mScaleX = 1, mScaleY = 1, mRotation = 0;
};

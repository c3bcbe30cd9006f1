#pragma once
#include "engine/scene/DisplayObjectContainer.h"

namespace engine::display {

// A container whose children lie on a plane placed in 3D space (depth, depth pivot and scale, rotations
// about x and y). While its 3D properties are practically zero it behaves as a 2D container and its
// children join the current batch.
class Sprite3D : public DisplayObjectContainer {
 public:
  static constexpr double E = 0.00001;

  Sprite3D();

  std::string className() const override { return "engine.display::Sprite3D"; }
  // The display object's properties and z, pivotZ, scaleZ, rotationX, rotationY, rotationZ.
  const platform::PropertyTable* propertyTable() const override;

  DisplayObject* hitTest(const Point& localPoint, bool forTouch = false) override;
  void render(core::RenderSupport& support, double parentAlpha) override;
  const Matrix& transformationMatrix() const override;
  void setTransformationMatrix(const Matrix& matrix) override;
  const Matrix3D& transformationMatrix3D() const override;

  void setX(double value) override;
  void setY(double value) override;
  void setPivotX(double value) override;
  void setPivotY(double value) override;
  void setScaleX(double value) override;
  void setScaleY(double value) override;
  void setRotation(double value) override;
  // Always throws Error "3D objects do not support skewing".
  void setSkewX(double value) override;
  void setSkewY(double value) override;

  double z() const { return mZ; }
  virtual void setZ(double value);
  double pivotZ() const { return mPivotZ; }
  virtual void setPivotZ(double value);
  double scaleZ() const { return mScaleZ; }
  virtual void setScaleZ(double value);
  double rotationX() const { return mRotationX; }
  virtual void setRotationX(double value);
  double rotationY() const { return mRotationY; }
  virtual void setRotationY(double value);
  double rotationZ() const { return rotation(); }
  virtual void setRotationZ(double value) { setRotation(value); }

 private:
  void onAddedChild(events::Event& event);
  void onRemovedChild(events::Event& event);
  void recursivelySetIs3D(DisplayObject& object, bool value);
  void updateMatrices() const;
  bool is2D() const;

  double mRotationX = 0;
  double mRotationY = 0;
  double mScaleZ = 1;
  double mPivotZ = 0;
  double mZ = 0;
  mutable Matrix mTransformationMatrix;
  mutable Matrix3D mTransformationMatrix3D;
  mutable bool mTransformationChanged = false;
};

}  // namespace engine::display

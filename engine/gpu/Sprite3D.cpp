/*
 * A display container that can be moved, pivoted, scaled and rotated in three dimensions. Setters
 * only mark the transform as changed. Whichever transform getter runs first rebuilds both the 3D
 * matrix and the 2D matrix derived from it. While z, pivotZ and the X/Y rotations stay within E of
 * zero, it acts as an ordinary container. Otherwise render draws its children inside
 * pushMatrix3D/popMatrix3D, and hitTest projects the point through the camera before testing the
 * children. Listeners for added and removed objects set or clear their 3D flag.
 */
#include "engine/gpu/Sprite3D.h"

#include <cmath>

#include "engine/gpu/RenderSupport.h"
#include "engine/scene/Event.h"
#include "engine/scene/MathUtil.h"
#include "engine/scene/MatrixUtil.h"
#include "engine/scene/Stage.h"
#include "engine/scene/UtilityFunctions.h"
#include "platform/Errors.h"

namespace engine::display {

using utils::MathUtil;
using utils::MatrixUtil;

namespace {
// Scratch values shared by every instance and overwritten by each hit test.
platform::geom::Vector3D sHelperPoint;
platform::geom::Vector3D sHelperPointAlt;
platform::geom::Matrix3D sHelperMatrix;
}  // namespace

// Built once and shared: the common display object properties plus the six 3D ones.
const platform::PropertyTable* Sprite3D::propertyTable() const {
  static const platform::PropertyTable table = platform::PropertyTable(&displayObjectProperties())
                                                   .add("z", &Sprite3D::z, &Sprite3D::setZ)
                                                   .add("pivotZ", &Sprite3D::pivotZ, &Sprite3D::setPivotZ)
                                                   .add("scaleZ", &Sprite3D::scaleZ, &Sprite3D::setScaleZ)
                                                   .add("rotationX", &Sprite3D::rotationX, &Sprite3D::setRotationX)
                                                   .add("rotationY", &Sprite3D::rotationY, &Sprite3D::setRotationY)
                                                   .add("rotationZ", &Sprite3D::rotationZ, &Sprite3D::setRotationZ);
  return &table;
}

// The handlers act on the event's target. A Sprite3D target, this sprite included, is left
// unchanged by recursivelySetIs3D.
Sprite3D::Sprite3D() {
  setIs3D(true);
  addEventListener("added", events::EventListener::member(this, &Sprite3D::onAddedChild));
  addEventListener("removed", events::EventListener::member(this, &Sprite3D::onRemovedChild));
}

// Z scale and rotation around Z are not checked; rotation around Z is the ordinary 2D rotation.
bool Sprite3D::is2D() const {
  return mZ > -E && mZ < E && mRotationX > -E && mRotationX < E && mRotationY > -E && mRotationY < E &&
         mPivotZ > -E && mPivotZ < E;
}

DisplayObject* Sprite3D::hitTest(const Point& localPoint, bool forTouch) {
  if (is2D()) return DisplayObjectContainer::hitTest(localPoint, forTouch);
  // Invisible or untouchable sprites are excluded here. In the 2D case that test is left to the
  // container.
  if (forTouch && (!visible() || !touchable())) return nullptr;

  // Maps the point at z = 0 through the inverse transform, takes the camera in this sprite's
  // space, and intersects the line through both with the z = 0 plane. The point where they meet is
  // what the children are tested against.
  sHelperMatrix.copyFrom(transformationMatrix3D());
  sHelperMatrix.invert();
  Stage* onStage = stage();
  // The camera belongs to the stage, so a sprite with no stage cannot be tested.
  if (!onStage) throw platform::TypeError("Cannot hit-test a 3D object that is not on a stage");
  onStage->getCameraPosition(this, &sHelperPoint);
  MatrixUtil::transformCoords3D(sHelperMatrix, localPoint.x, localPoint.y, 0, &sHelperPointAlt);
  Point point = MathUtil::intersectLineWithXYPlane(sHelperPoint, sHelperPointAlt);
  return DisplayObjectContainer::hitTest(point, forTouch);
}

void Sprite3D::render(core::RenderSupport& support, double parentAlpha) {
  if (is2D()) {
    DisplayObjectContainer::render(support, parentAlpha);
    return;
  }
  // finishQuadBatch reads the 3D model-view when it draws. Flushing before the push draws earlier
  // quads without this sprite's transform, and flushing before the pop draws its children with it.
  support.finishQuadBatch();
  support.pushMatrix3D();
  support.transformMatrix3D(*this);
  DisplayObjectContainer::render(support, parentAlpha);
  support.finishQuadBatch();
  support.popMatrix3D();
}

void Sprite3D::onAddedChild(events::Event& event) {
  if (auto* object = dynamic_cast<DisplayObject*>(event.target())) recursivelySetIs3D(*object, true);
}

void Sprite3D::onRemovedChild(events::Event& event) {
  if (auto* object = dynamic_cast<DisplayObject*>(event.target())) recursivelySetIs3D(*object, false);
}

void Sprite3D::recursivelySetIs3D(DisplayObject& object, bool value) {
  // A nested Sprite3D subtree is skipped. Children are updated before the object itself.
  if (dynamic_cast<Sprite3D*>(&object)) return;
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
    for (int32_t i = 0; i < container->numChildren(); ++i) recursivelySetIs3D(*container->getChildAt(i), value);
  }
  object.setIs3D(value);
}

void Sprite3D::updateMatrices() const {
  const double x = this->x(), y = this->y();
  const double scaleX = this->scaleX(), scaleY = this->scaleY();
  const double pivotX = this->pivotX(), pivotY = this->pivotY();
  const double rotationZ = rotation();

  mTransformationMatrix3D.identity();
  // A zero or NaN scale becomes E, so the matrix stays invertible for hitTest.
  if (scaleX != 1.0 || scaleY != 1.0 || mScaleZ != 1.0) {
    auto nonZero = [](double v) { return (v == 0.0 || std::isnan(v)) ? E : v; };
    mTransformationMatrix3D.appendScale(nonZero(scaleX), nonZero(scaleY), nonZero(mScaleZ));
  }
  // Rotations are stored in radians and converted here.
  if (mRotationX != 0.0) mTransformationMatrix3D.appendRotation(utils::rad2deg(mRotationX), platform::geom::Vector3D::X_AXIS);
  if (mRotationY != 0.0) mTransformationMatrix3D.appendRotation(utils::rad2deg(mRotationY), platform::geom::Vector3D::Y_AXIS);
  if (rotationZ != 0.0) mTransformationMatrix3D.appendRotation(utils::rad2deg(rotationZ), platform::geom::Vector3D::Z_AXIS);
  if (x != 0.0 || y != 0.0 || mZ != 0.0) mTransformationMatrix3D.appendTranslation(x, y, mZ);
  // Scale, the X, Y and Z rotations, and translation are appended in that order. The pivot is
  // prepended, so it applies before all of them.
  if (pivotX != 0.0 || pivotY != 0.0 || mPivotZ != 0.0)
    mTransformationMatrix3D.prependTranslation(-pivotX, -pivotY, -mPivotZ);

  // The 2D matrix is meaningful only when flat. Otherwise it is identity and the whole transform
  // lives in the 3D matrix.
  if (is2D())
    MatrixUtil::convertTo2D(mTransformationMatrix3D, &mTransformationMatrix);
  else
    mTransformationMatrix.identity();
}

// Rebuilds lazily; a rebuild for either getter refreshes both matrices.
const platform::geom::Matrix& Sprite3D::transformationMatrix() const {
  if (mTransformationChanged) {
    updateMatrices();
    mTransformationChanged = false;
  }
  return mTransformationMatrix;
}

const platform::geom::Matrix3D& Sprite3D::transformationMatrix3D() const {
  if (mTransformationChanged) {
    updateMatrices();
    mTransformationChanged = false;
  }
  return mTransformationMatrix3D;
}

// A 2D matrix clears the 3D offsets and X/Y rotations, so the sprite becomes flat. Z scale keeps
// its value.
void Sprite3D::setTransformationMatrix(const Matrix& matrix) {
  DisplayObjectContainer::setTransformationMatrix(matrix);
  mRotationX = mRotationY = mPivotZ = mZ = 0;
  mTransformationChanged = true;
}

// Each setter forwards to the container and marks the cached matrices stale.
void Sprite3D::setX(double value) { DisplayObjectContainer::setX(value); mTransformationChanged = true; }
void Sprite3D::setY(double value) { DisplayObjectContainer::setY(value); mTransformationChanged = true; }
void Sprite3D::setPivotX(double value) { DisplayObjectContainer::setPivotX(value); mTransformationChanged = true; }
void Sprite3D::setPivotY(double value) { DisplayObjectContainer::setPivotY(value); mTransformationChanged = true; }
void Sprite3D::setScaleX(double value) { DisplayObjectContainer::setScaleX(value); mTransformationChanged = true; }
void Sprite3D::setScaleY(double value) { DisplayObjectContainer::setScaleY(value); mTransformationChanged = true; }
void Sprite3D::setRotation(double value) { DisplayObjectContainer::setRotation(value); mTransformationChanged = true; }
// The transform built in updateMatrices has no skew term, so setting skew throws.
void Sprite3D::setSkewX(double) { throw platform::Error("3D objects do not support skewing"); }
void Sprite3D::setSkewY(double) { throw platform::Error("3D objects do not support skewing"); }

void Sprite3D::setZ(double value) { mZ = value; mTransformationChanged = true; }
void Sprite3D::setPivotZ(double value) { mPivotZ = value; mTransformationChanged = true; }
void Sprite3D::setScaleZ(double value) { mScaleZ = value; mTransformationChanged = true; }
// Angles are normalised by MathUtil::normalizeAngle before being stored.
void Sprite3D::setRotationX(double value) { mRotationX = MathUtil::normalizeAngle(value); mTransformationChanged = true; }
void Sprite3D::setRotationY(double value) { mRotationY = MathUtil::normalizeAngle(value); mTransformationChanged = true; }

}  // namespace engine::display

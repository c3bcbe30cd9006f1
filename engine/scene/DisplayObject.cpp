/*
 * Implements the base node of the display tree: a local transform (position, pivot, scale, skew,
 * rotation) kept in a matrix, conversions between coordinate spaces by walking parent links, hit
 * testing by bounds, and the links to parent, base, root and stage. Rarely used state (name, 3D
 * matrix, enter-frame stage, internal listeners) lives in an Extras block created on first write.
 * Adding the first ENTER_FRAME listener registers the object with its stage's enter-frame list and
 * hooks the added-to-stage and removed-from-stage events, so the registration follows the object
 * between stages. Removing the last such listener, dispose and the destructor undo it. Several
 * helpers share file-level scratch matrices and points.
 */
#include "engine/scene/DisplayObject.h"

#include <cmath>
#include <vector>

#include "engine/gpu/FragmentFilter.h"
#include "engine/scene/AbstractMethodError.h"
#include "engine/scene/Event.h"
#include "engine/scene/DisplayObjectContainer.h"
#include "engine/scene/Stage.h"
#include "engine/scene/TouchEvent.h"
#include "engine/scene/MathUtil.h"
#include "engine/scene/MatrixUtil.h"
#include "platform/Errors.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/MouseCursor.h"

namespace engine::display {

namespace {

using platform::geom::Matrix;
using platform::geom::Matrix3D;
using platform::geom::Point;
using platform::geom::Rectangle;
using platform::geom::Vector3D;
using utils::MatrixUtil;

// Class-wide scratch objects: results handed out in them are valid until the next call of the same kind.
std::vector<const DisplayObject*> sAncestors;
Vector3D sHelperPoint3D;
Rectangle sHelperRect;
Matrix sHelperMatrix;
Matrix sHelperMatrixAlt;
Matrix3D sHelperMatrix3D;
Matrix3D sHelperMatrixAlt3D;

// The message setParent throws when a new parent would make a cycle.
const char* const kCycleMessage =
    "An object cannot be added as a child to itself or one of its children (or children's children, etc.)";

}  // namespace

// Optional state, allocated only when one of these members is first written.
struct DisplayObject::Extras {
  std::string name;
  std::unique_ptr<Matrix3D> transformationMatrix3D;
  // The stage whose enter-frame list holds this object, so that it is listed at most once and leaves
  // that list when it is destroyed.
  Stage* enterFrameStage = nullptr;
  events::EventListener addedToStageListener;
  events::EventListener removedFromStageListener;
  events::EventListener touchListener;
};

DisplayObject::DisplayObject() = default;

DisplayObject::Extras& DisplayObject::extras() const {
  // Created on first use even from const methods, hence the const_cast. Readers that must not
  // allocate check mExtras directly.
  if (!mExtras) const_cast<DisplayObject*>(this)->mExtras = std::make_unique<Extras>();
  return *mExtras;
}

const std::string& DisplayObject::name() const {
  static const std::string kNoName;
  // Without extras, a shared empty string is returned.
  return mExtras ? mExtras->name : kNoName;
}

void DisplayObject::setName(const std::string& value) {
  // An empty name on an object without extras allocates nothing, since the name already reads as
  // empty.
  if (mExtras || !value.empty()) extras().name = value;
}

Stage* DisplayObject::enterFrameStage() const { return mExtras ? mExtras->enterFrameStage : nullptr; }

void DisplayObject::forgetEnterFrameStage() {
  // Clears only the record; the stage's list is not touched here.
  if (mExtras) mExtras->enterFrameStage = nullptr;
}

// Leaves the stage's enter-frame list, so the list no longer names this object once it is
// destroyed.
DisplayObject::~DisplayObject() { removeEnterFrameListenerFromStage(); }

const platform::PropertyTable& DisplayObject::displayObjectProperties() {
  // Built once and shared by all objects: each entry pairs a property name with its getter and
  // setter.
  static const platform::PropertyTable table = platform::PropertyTable()
                                                   .add("x", &DisplayObject::x, &DisplayObject::setX)
                                                   .add("y", &DisplayObject::y, &DisplayObject::setY)
                                                   .add("scaleX", &DisplayObject::scaleX, &DisplayObject::setScaleX)
                                                   .add("scaleY", &DisplayObject::scaleY, &DisplayObject::setScaleY)
                                                   .add("alpha", &DisplayObject::alpha, &DisplayObject::setAlpha)
                                                   .add("rotation", &DisplayObject::rotation, &DisplayObject::setRotation)
                                                   .add("pivotX", &DisplayObject::pivotX, &DisplayObject::setPivotX)
                                                   .add("pivotY", &DisplayObject::pivotY, &DisplayObject::setPivotY)
                                                   .add("skewX", &DisplayObject::skewX, &DisplayObject::setSkewX)
                                                   .add("skewY", &DisplayObject::skewY, &DisplayObject::setSkewY)
                                                   .add("width", &DisplayObject::width, &DisplayObject::setWidth)
                                                   .add("height", &DisplayObject::height, &DisplayObject::setHeight);
  return table;
}

void DisplayObject::dispose() {
  // The filter belongs to this object: its GPU resources go with it.
  if (mFilter) mFilter->dispose();
  mFilter.reset();
  // Also ends the enter-frame registration, through this class's removeEventListeners.
  removeEventListeners();
}

void DisplayObject::removeFromParent(bool dispose) {
  if (mParent) {
    // The parent gets a shared reference. strongRef gives one even when the object is not owned by
    // a shared_ptr.
    auto self = strongRef();
    mParent->removeChild(self, dispose);
  } else if (dispose) {
    // Without a parent, disposal happens here directly.
    this->dispose();
  }
}

// ---- transformation ----

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace, Matrix* resultMatrix) const {
  Matrix result;
  // Picks the shortest path: the same object gives identity; the parent, or no target and no
  // parent, gives the own matrix; the base or no target gives the product up the chain; a direct
  // child gives the inverse of that child's matrix to here; anything else goes through the common
  // ancestor.
  if (targetSpace == this) {
    // identity
  } else if (targetSpace == parentObject() || (targetSpace == nullptr && mParent == nullptr)) {
    result.copyFrom(transformationMatrix());
  } else if (targetSpace == nullptr || targetSpace == base()) {
    // With a null target the loop runs until parentObject() is null, so the base's own matrix is
    // included.
    for (const DisplayObject* current = this; current != targetSpace; current = current->parentObject())
      result.concat(current->transformationMatrix());
  } else if (targetSpace->parentObject() == this) {
    result = targetSpace->getTransformationMatrix(this);
    result.invert();
  } else {
    // For example, siblings A and B under P give A's matrix times the inverse of B's, which maps
    // A's space into B's.
    const DisplayObject& commonParent = findCommonParent(*this, *targetSpace);
    for (const DisplayObject* current = this; current != &commonParent; current = current->parentObject())
      result.concat(current->transformationMatrix());
    if (&commonParent != targetSpace) {
      // The shared helper is reset before it accumulates the target's chain.
      sHelperMatrix.identity();
      for (const DisplayObject* current = targetSpace; current != &commonParent; current = current->parentObject())
        sHelperMatrix.concat(current->transformationMatrix());
      sHelperMatrix.invert();
      result.concat(sHelperMatrix);
    }
  }
  // The result is always returned, and also copied into resultMatrix when one is given.
  if (resultMatrix) resultMatrix->copyFrom(result);
  return result;
}

Matrix3D DisplayObject::getTransformationMatrix3D(const DisplayObject* targetSpace, Matrix3D* resultMatrix) const {
  // Takes the same paths as the 2D version, with append in place of concat.
  Matrix3D result;
  if (targetSpace == this) {
    // identity
  } else if (targetSpace == parentObject() || (targetSpace == nullptr && mParent == nullptr)) {
    result.copyFrom(transformationMatrix3D());
  } else if (targetSpace == nullptr || targetSpace == base()) {
    for (const DisplayObject* current = this; current != targetSpace; current = current->parentObject())
      result.append(current->transformationMatrix3D());
  } else if (targetSpace->parentObject() == this) {
    result = targetSpace->getTransformationMatrix3D(this);
    result.invert();
  } else {
    const DisplayObject& commonParent = findCommonParent(*this, *targetSpace);
    for (const DisplayObject* current = this; current != &commonParent; current = current->parentObject())
      result.append(current->transformationMatrix3D());
    if (&commonParent != targetSpace) {
      sHelperMatrix3D.identity();
      for (const DisplayObject* current = targetSpace; current != &commonParent; current = current->parentObject())
        sHelperMatrix3D.append(current->transformationMatrix3D());
      sHelperMatrix3D.invert();
      result.append(sHelperMatrix3D);
    }
  }
  if (resultMatrix) resultMatrix->copyFrom(result);
  return result;
}

const DisplayObject& DisplayObject::findCommonParent(const DisplayObject& object1, const DisplayObject& object2) {
  // Collects object1 and all its ancestors, then walks up from object2 and takes the first one
  // found in that list. The work is quadratic in depth. The shared vector is cleared before any
  // throw, so it is empty between calls.
  for (const DisplayObject* current = &object1; current; current = current->parentObject())
    sAncestors.push_back(current);
  const DisplayObject* found = nullptr;
  for (const DisplayObject* current = &object2; current && !found; current = current->parentObject()) {
    for (const DisplayObject* ancestor : sAncestors) {
      if (ancestor == current) {
        found = current;
        break;
      }
    }
  }
  sAncestors.clear();
  // Objects in different trees have no common parent.
  if (!found) throw platform::ArgumentError("Object not connected to target");
  return *found;
}

void DisplayObject::updateTransformationMatrix() const {
  // Clears the change mark that the setters raise.
  mOrientationChanged = false;
  Matrix& m = mTransformationMatrix;
  // Without skew the matrix is written directly: scales on the diagonal, and the translation
  // shifted by the scaled pivot. For example, x 100, pivotX 10 and scaleX 2 give tx 80.
  if (mSkewX == 0.0 && mSkewY == 0.0) {
    // (A rotation without skew is refreshTransformationMatrix's own case.)
    m.setTo(mScaleX, 0.0, 0.0, mScaleY, mX - mPivotX * mScaleX, mY - mPivotY * mScaleY);
  } else {
    // The order is scale, then skew, rotation and translation.
    m.identity();
    m.scale(mScaleX, mScaleY);
    MatrixUtil::skew(m, mSkewX, mSkewY);
    m.rotate(mRotation);
    m.translate(mX, mY);
    if (mPivotX != 0.0 || mPivotY != 0.0) {
      // The pivot is moved through the linear part so that it lands at (x, y): tx = x − a·pivotX −
      // c·pivotY.
      m.tx = mX - m.a * mPivotX - m.c * mPivotY;
      m.ty = mY - m.b * mPivotX - m.d * mPivotY;
    }
  }
}

void DisplayObject::setTransformationMatrix(const Matrix& matrix) {
  constexpr double kPiQuarter = M_PI / 4.0;
  mOrientationChanged = false;
  mTransformationMatrix.copyFrom(matrix);
  // A matrix alone cannot tell the pivot apart, so the pivot is reset and the translation goes
  // into x and y.
  mPivotX = mPivotY = 0;
  mX = matrix.tx;
  mY = matrix.ty;
  // The skews are the angles of the transformed axes. When both c and d, or both b and a, are
  // zero, the ratio is NaN, and the NaN checks below turn it into zero skew.
  mSkewX = std::atan(-matrix.c / matrix.d);
  mSkewY = std::atan(matrix.b / matrix.a);
  if (std::isnan(mSkewX)) mSkewX = 0.0;
  if (std::isnan(mSkewY)) mSkewY = 0.0;
  // Each scale divides by whichever of cos and sin is larger in size: cos for |angle| < π/4, sin
  // otherwise.
  mScaleY = (mSkewX > -kPiQuarter && mSkewX < kPiQuarter) ? matrix.d / std::cos(mSkewX) : -matrix.c / std::sin(mSkewX);
  mScaleX = (mSkewY > -kPiQuarter && mSkewY < kPiQuarter) ? matrix.a / std::cos(mSkewY) : matrix.b / std::sin(mSkewY);
  // Equal skews mean a pure rotation. A rotation by θ gives skewX = skewY = θ, which is stored as
  // rotation θ with no skew.
  if (isEquivalent(mSkewX, mSkewY)) {
    mRotation = mSkewX;
    mSkewX = mSkewY = 0;
  } else {
    mRotation = 0;
  }
}

const Matrix3D& DisplayObject::transformationMatrix3D() const {
  // Kept in extras and refilled from the 2D matrix on every call, so the reference always reflects
  // the current 2D transform.
  auto& matrix = extras().transformationMatrix3D;
  if (!matrix) matrix = std::make_unique<Matrix3D>();
  MatrixUtil::convertTo3D(transformationMatrix(), matrix.get());
  return *matrix;
}

bool DisplayObject::isEquivalent(double a, double b, double epsilon) {
  // Strict test: true only when |a − b| < epsilon.
  return a - epsilon < b && a + epsilon > b;
}

// ---- conversions ----

Point DisplayObject::localToGlobal(const Point& localPoint, Point* resultPoint) const {
  // 3D objects go through the stage's camera projection.
  if (mIs3D) {
    sHelperPoint3D.setTo(localPoint.x, localPoint.y, 0);
    return local3DToGlobal(sHelperPoint3D, resultPoint);
  }
  // In 2D the point is mapped by the matrix to the base of the tree.
  getTransformationMatrix(base(), &sHelperMatrixAlt);
  return MatrixUtil::transformPoint(sHelperMatrixAlt, localPoint, resultPoint);
}

Point DisplayObject::globalToLocal(const Point& globalPoint, Point* resultPoint) const {
  if (mIs3D) {
    globalToLocal3D(globalPoint, &sHelperPoint3D);
    // The global point is taken into local 3D space, then the line from the camera, in this
    // object's space, is intersected with the local plane z = 0.
    Vector3D camera = stage()->getCameraPosition(this);
    return utils::MathUtil::intersectLineWithXYPlane(camera, sHelperPoint3D, resultPoint);
  }
  getTransformationMatrix(base(), &sHelperMatrixAlt);
  sHelperMatrixAlt.invert();
  return MatrixUtil::transformPoint(sHelperMatrixAlt, globalPoint, resultPoint);
}

Point DisplayObject::local3DToGlobal(const Vector3D& localPoint, Point* resultPoint) const {
  const Stage* s = stage();
  // 3D conversions need the stage's camera, so a detached object throws.
  if (!s) throw platform::IllegalOperationError("Object not connected to stage");
  getTransformationMatrix3D(s, &sHelperMatrixAlt3D);
  // Maps the local point into stage space, then projects it from the stage's camera onto z = 0.
  Vector3D transformed = MatrixUtil::transformPoint3D(sHelperMatrixAlt3D, localPoint);
  sHelperPoint3D.copyFrom(transformed);
  return utils::MathUtil::intersectLineWithXYPlane(s->cameraPosition(), sHelperPoint3D, resultPoint);
}

Vector3D DisplayObject::globalToLocal3D(const Point& globalPoint, Vector3D* resultPoint) const {
  const Stage* s = stage();
  if (!s) throw platform::IllegalOperationError("Object not connected to stage");
  getTransformationMatrix3D(s, &sHelperMatrixAlt3D);
  // The inverse maps the screen point at z = 0 into local 3D space.
  sHelperMatrixAlt3D.invert();
  return MatrixUtil::transformCoords3D(sHelperMatrixAlt3D, globalPoint.x, globalPoint.y, 0, resultPoint);
}

// ---- abstract and base operations ----

Rectangle DisplayObject::getBounds(const DisplayObject*, Rectangle*) const { throw errors::AbstractMethodError(); }

// Subclasses must override this; the base throws.
void DisplayObject::render(core::RenderSupport&, double) { throw errors::AbstractMethodError(); }

DisplayObject* DisplayObject::hitTest(const Point& localPoint, bool forTouch) {
  // For touch, invisible or untouchable objects never hit. Otherwise the point is tested against
  // the object's own bounds.
  if (forTouch && (!mVisible || !mTouchable)) return nullptr;
  getBounds(this, &sHelperRect);
  return sHelperRect.containsPoint(localPoint) ? this : nullptr;
}

void DisplayObject::alignPivot(const std::string& hAlign, const std::string& vAlign) {
  // The pivot comes from the bounds in the object's own space. For example, bounds (0, 0, 200,
  // 100) with "center" and "bottom" give pivot (100, 100).
  Rectangle bounds = getBounds(this);
  mOrientationChanged = true;
  if (hAlign == "left") {
    mPivotX = bounds.x;
  } else if (hAlign == "center") {
    mPivotX = bounds.x + bounds.width * 0.5;
  } else if (hAlign == "right") {
    mPivotX = bounds.x + bounds.width;
  } else {
    throw platform::ArgumentError("Invalid horizontal alignment: " + hAlign);
  }
  if (vAlign == "top") {
    mPivotY = bounds.y;
  } else if (vAlign == "center") {
    mPivotY = bounds.y + bounds.height * 0.5;
  } else if (vAlign == "bottom") {
    mPivotY = bounds.y + bounds.height;
  } else {
    throw platform::ArgumentError("Invalid vertical alignment: " + vAlign);
  }
}

// ---- properties ----

void DisplayObject::setMatrixField(double& field, double value) {
  // NaN never equals itself, so assigning NaN always marks.
  if (field != value) {
    field = value;
    mOrientationChanged = true;
  }
}

void DisplayObject::setX(double value) { setMatrixField(mX, value); }
void DisplayObject::setY(double value) { setMatrixField(mY, value); }
void DisplayObject::setPivotX(double value) { setMatrixField(mPivotX, value); }
void DisplayObject::setPivotY(double value) { setMatrixField(mPivotY, value); }
void DisplayObject::setScaleX(double value) { setMatrixField(mScaleX, value); }
void DisplayObject::setScaleY(double value) { setMatrixField(mScaleY, value); }
// Angles are normalised first, so both the stored value and the change test use the normalised
// angle.
void DisplayObject::setSkewX(double value) { setMatrixField(mSkewX, utils::MathUtil::normalizeAngle(value)); }
void DisplayObject::setSkewY(double value) { setMatrixField(mSkewY, utils::MathUtil::normalizeAngle(value)); }
void DisplayObject::setRotation(double value) { setMatrixField(mRotation, utils::MathUtil::normalizeAngle(value)); }

// Measured in the parent's space, so scale, skew and rotation are included.
double DisplayObject::width() const { return getBounds(parentObject(), &sHelperRect).width; }
double DisplayObject::height() const { return getBounds(parentObject(), &sHelperRect).height; }

void DisplayObject::setWidth(double value) {
  // Resets scaleX to 1 to measure the unscaled width, then scales to fit. For example, width 50
  // with a target of 200 gives scaleX 4. A zero width leaves scaleX at 1.
  setScaleX(1.0);
  double actual = width();
  if (actual != 0.0) setScaleX(value / actual);
}

void DisplayObject::setHeight(double value) {
  setScaleY(1.0);
  double actual = height();
  if (actual != 0.0) setScaleY(value / actual);
}

void DisplayObject::setUseHandCursor(bool value) {
  // An unchanged value returns, so the touch listener is added or removed once per change.
  if (value == mUseHandCursor) return;
  mUseHandCursor = value;
  auto& listener = extras().touchListener;
  // The listener is created once and kept in extras, so removal finds the same object.
  if (!listener) listener = events::EventListener::member(this, &DisplayObject::onTouch);
  if (value)
    addEventListener("touch", listener);
  else
    removeEventListener("touch", listener);
}

void DisplayObject::onTouch(events::Event& event) {
  auto* touchEvent = dynamic_cast<events::TouchEvent*>(&event);
  // BUTTON while the touch interacts with this object, AUTO otherwise, including for events that
  // are not touch events.
  const bool over = touchEvent && touchEvent->interactsWith(this);
  platform::ui::Mouse::setCursor(over ? platform::ui::MouseCursor::BUTTON : platform::ui::MouseCursor::AUTO);
}

// ---- tree ----

const DisplayObject* DisplayObject::parentObject() const { return mParent; }

DisplayObject* DisplayObject::base() const {
  // The topmost ancestor, or this object when it has no parent.
  const DisplayObject* current = this;
  while (current->mParent) current = current->mParent;
  return const_cast<DisplayObject*>(current);
}

DisplayObject* DisplayObject::root() const {
  const DisplayObject* current = this;
  // Returns the ancestor, possibly this object, whose parent is a Stage. Returns null when no
  // Stage is found on the chain, which includes the stage itself.
  while (current->mParent) {
    if (dynamic_cast<const Stage*>(current->mParent)) return const_cast<DisplayObject*>(current);
    current = current->mParent;
  }
  return nullptr;
}

// The stage is the base of the tree when that base is a Stage.
Stage* DisplayObject::stage() const { return dynamic_cast<Stage*>(base()); }

std::shared_ptr<DisplayObject> DisplayObject::strongRef() {
  // When owned by a shared_ptr, the ownership is shared. Otherwise an aliasing pointer that owns
  // nothing is returned, and it does not keep the object alive.
  if (auto owned = weak_from_this().lock()) return std::static_pointer_cast<DisplayObject>(owned);
  return std::shared_ptr<DisplayObject>(std::shared_ptr<DisplayObject>(), this);
}

void DisplayObject::setParent(DisplayObjectContainer* value) {
  // Walks up from the new parent: meeting this object would make a cycle. A null value detaches.
  for (const DisplayObject* ancestor = value; ancestor; ancestor = ancestor->mParent) {
    if (ancestor == this) throw platform::ArgumentError(kCycleMessage);
  }
  mParent = value;
}

events::EventDispatcher* DisplayObject::bubbleParent() const { return mParent; }

// ---- events and the enter-frame registration ----

void DisplayObject::addEventListener(std::string_view type, const events::EventListener& listener) {
  // Only the first ENTER_FRAME listener hooks the stage events and registers with the stage; later
  // ones are only added.
  if (type == events::Event::ENTER_FRAME && !hasEventListener(events::Event::ENTER_FRAME)) {
    addStageListeners();
    if (stage()) addEnterFrameListenerToStage();
  }
  EventDispatcher::addEventListener(type, listener);
}

void DisplayObject::removeEventListener(std::string_view type, const events::EventListener& listener) {
  EventDispatcher::removeEventListener(type, listener);
  // Unhooks only after the last ENTER_FRAME listener is gone.
  if (type == events::Event::ENTER_FRAME && !hasEventListener(events::Event::ENTER_FRAME)) {
    removeStageListeners();
    removeEnterFrameListenerFromStage();
  }
}

void DisplayObject::removeEventListeners(std::string_view type) {
  // An empty type drops every listener, so it must end the registration as well.
  if ((type.empty() || type == events::Event::ENTER_FRAME) && hasEventListener(events::Event::ENTER_FRAME)) {
    removeStageListeners();
    removeEnterFrameListenerFromStage();
  }
  EventDispatcher::removeEventListeners(type);
}

void DisplayObject::dispatchEvent(events::Event& event) {
  // REMOVED_FROM_STAGE is not dispatched while the object has no stage.
  if (event.type() == events::Event::REMOVED_FROM_STAGE && stage() == nullptr) return;
  EventDispatcher::dispatchEvent(event);
}

void DisplayObject::addStageListeners() {
  Extras& e = extras();
  // Created once; the base-class calls below register them without passing through this class's
  // addEventListener.
  if (!e.addedToStageListener) {
    e.addedToStageListener = events::EventListener::member(this, &DisplayObject::addEnterFrameListenerToStage);
    e.removedFromStageListener =
        events::EventListener::member(this, &DisplayObject::removeEnterFrameListenerFromStage);
  }
  EventDispatcher::addEventListener(events::Event::ADDED_TO_STAGE, e.addedToStageListener);
  EventDispatcher::addEventListener(events::Event::REMOVED_FROM_STAGE, e.removedFromStageListener);
}

void DisplayObject::removeStageListeners() {
  // Nothing was hooked when the listeners were never created.
  if (!mExtras || !mExtras->addedToStageListener) return;
  EventDispatcher::removeEventListener(events::Event::ADDED_TO_STAGE, mExtras->addedToStageListener);
  EventDispatcher::removeEventListener(events::Event::REMOVED_FROM_STAGE, mExtras->removedFromStageListener);
}

void DisplayObject::addEnterFrameListenerToStage() {
  Stage* current = stage();
  // Already listed with the current stage: nothing to do. Otherwise the object leaves its old
  // stage's list first, so it is listed on at most one stage.
  if (current == enterFrameStage()) return;
  removeEnterFrameListenerFromStage();
  if (current) {
    current->addEnterFrameListener(this);
    extras().enterFrameStage = current;
  }
}

void DisplayObject::removeEnterFrameListenerFromStage() {
  Stage* stage = enterFrameStage();
  // Not registered: nothing to remove.
  if (!stage) return;
  stage->removeEnterFrameListener(this);
  mExtras->enterFrameStage = nullptr;
}

}  // namespace engine::display

#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/gpu/InternedNames.h"
#include "engine/scene/EventDispatcher.h"
#include "platform/PropertyTable.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Matrix3D.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/geom/Vector3D.h"

namespace engine::core {
class RenderSupport;
}
namespace engine::filters {
class FragmentFilter;
}

namespace engine::display {

class DisplayObjectContainer;
class Sprite3D;
class Stage;

// Base of every node of the display tree: placement, alpha, visibility, the cached local-to-parent
// matrix, conversions between the spaces of two nodes, hit tests and bounds.
//
// Nodes are shared (std::shared_ptr); a container owns its children, the parent link is a plain back
// pointer that the container clears on removal.
class DisplayObject : public events::EventDispatcher {
 public:
  using Point = platform::geom::Point;
  using Rectangle = platform::geom::Rectangle;
  using Matrix = platform::geom::Matrix;
  using Matrix3D = platform::geom::Matrix3D;
  using Vector3D = platform::geom::Vector3D;

  ~DisplayObject() override;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  std::string className() const override { return "engine.display::DisplayObject"; }
  const platform::PropertyTable* propertyTable() const override { return &displayObjectProperties(); }
  // x, y, scaleX, scaleY, alpha, rotation, pivotX, pivotY, skewX, skewY, width, height; subclasses that
  // publish more extend this table.
  static const platform::PropertyTable& displayObjectProperties();

  // Releases the filter and every listener (so the enter-frame registration ends too); stays in the tree.
  virtual void dispose();
  virtual void removeFromParent(bool dispose = false);

  // The matrix that maps this object's coordinates into `targetSpace`'s. A null target space means the
  // space in which the topmost ancestor is placed.
  virtual Matrix getTransformationMatrix(const DisplayObject* targetSpace, Matrix* resultMatrix = nullptr) const;
  // The axis-aligned box of the content in `targetSpace`, also written into `resultRect` when given.
  virtual Rectangle getBounds(const DisplayObject* targetSpace, Rectangle* resultRect = nullptr) const;
  // `localPoint` is in this object's own space. With `forTouch`, invisible or untouchable objects miss.
  virtual DisplayObject* hitTest(const Point& localPoint, bool forTouch = false);
  virtual Point localToGlobal(const Point& localPoint, Point* resultPoint = nullptr) const;
  virtual Point globalToLocal(const Point& globalPoint, Point* resultPoint = nullptr) const;
  virtual void render(core::RenderSupport& support, double parentAlpha);
  virtual bool hasVisibleArea() const { return mAlpha != 0.0 && mVisible && mScaleX != 0.0 && mScaleY != 0.0; }
  virtual void alignPivot(const std::string& hAlign = "center", const std::string& vAlign = "center");

  virtual Matrix3D getTransformationMatrix3D(const DisplayObject* targetSpace,
                                             Matrix3D* resultMatrix = nullptr) const;
  virtual Point local3DToGlobal(const Vector3D& localPoint, Point* resultPoint = nullptr) const;
  virtual Vector3D globalToLocal3D(const Point& globalPoint, Vector3D* resultPoint = nullptr) const;

  // The cached local-to-parent matrix itself; rebuilt on read after a change. Callers must not keep it
  // across changes of the object.
  virtual const Matrix& transformationMatrix() const {
    if (mOrientationChanged) refreshTransformationMatrix();
    return mTransformationMatrix;
  }
  virtual void setTransformationMatrix(const Matrix& matrix);
  virtual const Matrix3D& transformationMatrix3D() const;
  bool is3D() const { return mIs3D; }

  bool useHandCursor() const { return mUseHandCursor; }
  virtual void setUseHandCursor(bool value);

  // Bounds in the parent's space.
  Rectangle bounds() const { return getBounds(parentObject()); }

  virtual double width() const;
  virtual void setWidth(double value);
  virtual double height() const;
  virtual void setHeight(double value);
  double x() const { return mX; }
  virtual void setX(double value);
  double y() const { return mY; }
  virtual void setY(double value);
  double pivotX() const { return mPivotX; }
  virtual void setPivotX(double value);
  double pivotY() const { return mPivotY; }
  virtual void setPivotY(double value);
  double scaleX() const { return mScaleX; }
  virtual void setScaleX(double value);
  double scaleY() const { return mScaleY; }
  virtual void setScaleY(double value);
  double skewX() const { return mSkewX; }
  virtual void setSkewX(double value);
  double skewY() const { return mSkewY; }
  virtual void setSkewY(double value);
  double rotation() const { return mRotation; }
  virtual void setRotation(double value);
  double alpha() const { return mAlpha; }
  virtual void setAlpha(double value) {
    // NaN fails both comparisons and is stored as it is.
    mAlpha = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
  }
  bool visible() const { return mVisible; }
  virtual void setVisible(bool value) { mVisible = value; }
  bool touchable() const { return mTouchable; }
  virtual void setTouchable(bool value) { mTouchable = value; }
  const std::string& blendMode() const { return core::InternedNames::nameOf(mBlendModeId); }
  virtual void setBlendMode(const std::string& value) { mBlendModeId = core::InternedNames::idOf(value); }
  // The blend mode's number (InternedNames), which the render walk compares.
  int32_t blendModeId() const { return mBlendModeId; }
  // A Quad without a filter: the render walk batches it directly (RenderSupport::batchChildQuads).
  bool drawnAsQuad() const { return mDrawnAsQuad && !mFilter; }
  // How many children ahead the render walk fetches what it reads (prefetchRenderState).
  static constexpr size_t PREFETCH_AHEAD = 4;
  // Starts fetching into the cache what the render walk reads of this object.
  void prefetchRenderState() const {
    // The walk reads an object's state from its start on, and then a quad's cached corners: the first
    // 448 bytes cover those of an image. Objects start anywhere in a cache line, so the lines are counted
    // from the one the object starts in; eight cover 448 bytes from any start, and one fetch more costs
    // less than a loop.
    const auto* first = reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(this) & ~uintptr_t{63});
#pragma GCC unroll 8
    for (int line = 0; line < 8; ++line) __builtin_prefetch(first + 64 * line);
  }
  const std::string& name() const;
  virtual void setName(const std::string& value);
  const std::shared_ptr<filters::FragmentFilter>& filter() const { return mFilter; }
  virtual void setFilter(std::shared_ptr<filters::FragmentFilter> value) { mFilter = std::move(value); }

  DisplayObjectContainer* parent() const { return mParent; }
  // The topmost ancestor (this object when it has no parent).
  DisplayObject* base() const;
  // The ancestor (or this object) whose parent is the stage; null off stage.
  DisplayObject* root() const;
  // `base` when that is a stage, else null.
  Stage* stage() const;

  // A strong reference that keeps this object alive across a dispatch or walk that may remove it. For an
  // object that is not held by a shared pointer (a test fixture on the stack) it owns nothing.
  std::shared_ptr<DisplayObject> strongRef();

  void addEventListener(std::string_view type, const events::EventListener& listener) override;
  void removeEventListener(std::string_view type, const events::EventListener& listener) override;
  // An empty type removes every listener (and ends the enter-frame registration).
  void removeEventListeners(std::string_view type = {}) override;
  void dispatchEvent(events::Event& event) override;

 protected:
  DisplayObject();

  events::EventDispatcher* bubbleParent() const override;

  // Called by the containers only.
  void setParent(DisplayObjectContainer* value);
  void setIs3D(bool value) { mIs3D = value; }
  // setBlendMode by number, for batches that take the mode of what they draw.
  void setBlendModeId(int32_t id) { mBlendModeId = id; }
  // For Quad only, whose drawing cannot be overridden: the render walk then batches it directly.
  void setDrawnAsQuad() { mDrawnAsQuad = true; }

 private:
  // Listener of "touch" while `useHandCursor` is set: the mouse cursor follows the touches. Not
  // virtual: subclasses name their own touch handlers onTouch too.
  void onTouch(events::Event& event);

  friend class DisplayObjectContainer;
  friend class Stage;
  // Marks the objects below it as 3D.
  friend class Sprite3D;

  static bool isEquivalent(double a, double b, double epsilon = 0.0001);
  static const DisplayObject& findCommonParent(const DisplayObject& object1, const DisplayObject& object2);
  const DisplayObject* parentObject() const;
  void addEnterFrameListenerToStage();
  void removeEnterFrameListenerFromStage();
  void addStageListeners();
  void removeStageListeners();
  // The common case of an object that turns (no skew) inline, the rest out of line: the render walk
  // rebuilds the matrix of every moving object each frame.
  void refreshTransformationMatrix() const {
    if (mSkewX == 0.0 && mSkewY == 0.0 && mRotation != 0.0) {
      mOrientationChanged = false;
      // Objects that move without turning keep their rotation: its sine and cosine are kept with it.
      if (mRotation != mSinCosRotation) {
        mSinCosRotation = mRotation;
        mCos = std::cos(mRotation);
        mSin = std::sin(mRotation);
      }
      setRotatedMatrix(mCos, mSin);
    } else {
      updateTransformationMatrix();
    }
  }
  // Unskewed and unrotated, or skewed.
  void updateTransformationMatrix() const;
  void setRotatedMatrix(double cos, double sin) const {
    const double a = mScaleX * cos;
    const double b = mScaleX * sin;
    const double c = mScaleY * -sin;
    const double d = mScaleY * cos;
    mTransformationMatrix.setTo(a, b, c, d, mX - mPivotX * a - mPivotY * c, mY - mPivotX * b - mPivotY * d);
  }
  Stage* enterFrameStage() const;
  // Called by a stage going away with this object still in its enter-frame list.
  void forgetEnterFrameStage();
  // Stores a value that affects the matrix, marking the cache only on a real change.
  void setMatrixField(double& field, double value);

  // Rarely used state: made on first use. Kept out of the object, so that what the render walk reads of
  // every object lies together from its start on, with the fields of the subclasses that follow.
  struct Extras;
  Extras& extras() const;
  std::unique_ptr<Extras> mExtras;

  // What objects that move change every frame lies together (these flags, position, rotation and alpha),
  // so that setting them touches one cache line, two at most.
  mutable bool mOrientationChanged = false;
  bool mVisible = true;
  bool mTouchable = true;
  bool mIs3D = false;
  bool mUseHandCursor = false;
  bool mDrawnAsQuad = false;

 protected:
  // For Quad only, whose alpha setter updates it.
  bool mQuadTinted = false;

 private:
  double mX = 0;
  double mY = 0;
  double mRotation = 0;
  double mAlpha = 1;
  int32_t mBlendModeId = core::InternedNames::AUTO;
  double mPivotX = 0;
  double mPivotY = 0;
  double mScaleX = 1;
  double mScaleY = 1;
  double mSkewX = 0;
  double mSkewY = 0;
  mutable Matrix mTransformationMatrix;
  mutable double mSinCosRotation = 0;
  mutable double mSin = 0;
  mutable double mCos = 1;
  DisplayObjectContainer* mParent = nullptr;
  std::shared_ptr<filters::FragmentFilter> mFilter;
};

}  // namespace engine::display

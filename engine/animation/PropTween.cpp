/*
 * Builds one tweened-property record: it binds a TargetProperty to the target, decides whether
 * writes assign or call, links itself in front of `next`, and takes its storage from a block pool
 * sized for this type.
 */
#include "engine/animation/PropTween.h"

#include "engine/animation/BlockPool.h"
#include "platform/Errors.h"

namespace engine::motion {

PropTween::PropTween(const platform::Variant& target, const std::string& property, double start, double change,
                     const std::string& name, bool isPlugin, PropTween* next, std::int32_t priority)
    : t(target), p(property), s(start), c(change), n(name), pg(isPlugin), pr(priority) {
  // Binding fails only for objects without that property; a dynamic map always binds.
  if (!access.bind(target, property)) {
    std::string cls = target.isReference() ? target.reference()->className() : target.toString();
    throw platform::ArgumentError("Property " + property + " not found on " + cls + " and there is no default value.");
  }
  f = access.isMethod();
  if (next) {
    next->_prev = this;
    _next = next;
  }
}

void* PropTween::operator new(std::size_t) { return BlockPool<sizeof(PropTween), alignof(PropTween)>::take(); }

void PropTween::operator delete(void* p) noexcept {
  BlockPool<sizeof(PropTween), alignof(PropTween)>::give(p);
}

void PropTween::write(double value) const {
  // A method property receives the value as a one-element argument list, and the same list is
  // reused on every write.
  if (f) {
    mArgument.resize(1);
    mArgument[0] = value;
    access.call(mArgument);
  } else {
    access.set(value);
  }
}

}  // namespace engine::motion

/*
 * String keys of a variables object, made once as inline statics so each lookup reuses the same
 * string. The keys beginning with an underscore, and "vars" and "tweens", are read or written by
 * code that is not part of this header.
 */
#pragma once
#include <string>

namespace engine::motion {

// Keys of a variables object that the library reads or writes. Kept as strings made once, so that
// lookups on the frame path build no temporary strings.
struct VarKeys {
  static inline const std::string ease = "ease";
  static inline const std::string easeParams = "easeParams";
  static inline const std::string delay = "delay";
  static inline const std::string overwrite = "overwrite";
  static inline const std::string useFrames = "useFrames";
  static inline const std::string runBackwards = "runBackwards";
  static inline const std::string startAt = "startAt";
  static inline const std::string immediateRender = "immediateRender";
  static inline const std::string data = "data";
  static inline const std::string paused = "paused";
  static inline const std::string reversed = "reversed";
  // Each callback key pairs with a parameters key spelled as the callback key plus "Params";
  // Vars::setCallback builds that second key by appending "Params", so these pairs must keep that
  // spelling.
  static inline const std::string onStart = "onStart";
  static inline const std::string onStartParams = "onStartParams";
  static inline const std::string onUpdate = "onUpdate";
  static inline const std::string onUpdateParams = "onUpdateParams";
  static inline const std::string onComplete = "onComplete";
  static inline const std::string onCompleteParams = "onCompleteParams";
  static inline const std::string onReverseComplete = "onReverseComplete";
  static inline const std::string onReverseCompleteParams = "onReverseCompleteParams";
  static inline const std::string isVarsWrapper = "_isVarsWrapper";
  static inline const std::string vars = "vars";
  static inline const std::string tempKill = "_tempKill";
  static inline const std::string autoRemoveChildren = "autoRemoveChildren";
  static inline const std::string smoothChildTiming = "smoothChildTiming";
  static inline const std::string tweens = "tweens";
  static inline const std::string align = "align";
  static inline const std::string stagger = "stagger";
  static inline const std::string self = "{self}";
};

}  // namespace engine::motion

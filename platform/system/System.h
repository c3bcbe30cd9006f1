#pragma once
#include <cstdint>

namespace platform::xml {
class XMLDocument;
}

namespace platform::system {

// Facts and requests about the process, as the runtime's System class offers them.
class System {
 public:
  // Bytes of memory in use: the process's resident size (0 where it cannot be read).
  static double totalMemory();
  // Frees a parsed document at once.
  static void disposeXML(xml::XMLDocument* document);
  // Memory is freed as objects go, so these are no-ops kept for the callers' sake.
  static void gc() {}
  static void pauseForGCIfCollectionImminent(double imminence = 0.75) { (void)imminence; }
};

}  // namespace platform::system

/*
 * Reads the process's resident memory from /proc, and forwards XML disposal to the document
 * itself.
 */
#include "platform/system/System.h"

#include <unistd.h>

#include <fstream>

#include "platform/xml/XMLDocument.h"

namespace platform::system {

double System::totalMemory() {
  // statm: total and resident sizes in pages.
  std::ifstream statm("/proc/self/statm");
  double size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  long page = sysconf(_SC_PAGESIZE);
  // The resident field counts pages, e.g. 3000 pages of 4096 bytes give 12,288,000 bytes; 4096 is
  // used when sysconf reports no page size.
  return resident * double(page > 0 ? page : 4096);
}

void System::disposeXML(xml::XMLDocument* document) {
  if (document) document->dispose();
}

}  // namespace platform::system

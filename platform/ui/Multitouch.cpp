/*
 * Holds the input mode in one process-wide string, "none" until setInputMode stores any value
 * unchecked.
 */
#include "platform/ui/Multitouch.h"

namespace platform::ui {

namespace {
std::string sInputMode = "none";
}  // namespace

const std::string& Multitouch::inputMode() { return sInputMode; }
void Multitouch::setInputMode(const std::string& value) { sInputMode = value; }

}  // namespace platform::ui

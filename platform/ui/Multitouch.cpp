#include "platform/ui/Multitouch.h"

namespace platform::ui {

namespace {
std::string sInputMode = "none";
bool sSupportsCursor = true;
std::string sCursor = "auto";
}  // namespace

const std::string& Multitouch::inputMode() { return sInputMode; }
void Multitouch::setInputMode(const std::string& value) { sInputMode = value; }
bool Mouse::supportsCursor() { return sSupportsCursor; }
void Mouse::setSupportsCursor(bool value) { sSupportsCursor = value; }
const std::string& Mouse::cursor() { return sCursor; }
void Mouse::setCursor(const std::string& value) { sCursor = value; }

}  // namespace platform::ui

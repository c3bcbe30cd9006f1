/*
 * Holds the platform's key codes as static constants on a struct that cannot be instantiated.
 */
#pragma once
#include <cstdint>

namespace platform::events {

// Key codes of the platform's keyboard events.
struct Keyboard {
  // Deleted so that the struct serves only as a scope for the constants.
  Keyboard() = delete;

  static constexpr std::uint32_t BACKSPACE = 8;
  static constexpr std::uint32_t TAB = 9;
  static constexpr std::uint32_t ENTER = 13;
  static constexpr std::uint32_t COMMAND = 15;
  static constexpr std::uint32_t SHIFT = 16;
  static constexpr std::uint32_t CONTROL = 17;
  static constexpr std::uint32_t ALTERNATE = 18;
  static constexpr std::uint32_t ESCAPE = 27;
  static constexpr std::uint32_t SPACE = 32;
  static constexpr std::uint32_t PAGE_UP = 33;
  static constexpr std::uint32_t PAGE_DOWN = 34;
  static constexpr std::uint32_t END = 35;
  static constexpr std::uint32_t HOME = 36;
  static constexpr std::uint32_t LEFT = 37;
  static constexpr std::uint32_t UP = 38;
  static constexpr std::uint32_t RIGHT = 39;
  static constexpr std::uint32_t DOWN = 40;
  static constexpr std::uint32_t DELETE = 46;
  // Only the first key of the digit, letter and function-key runs is named here.
  static constexpr std::uint32_t NUMBER_0 = 48;
  static constexpr std::uint32_t A = 65;
  static constexpr std::uint32_t F1 = 112;
  // Keys of a phone: the back key and the menu key.
  static constexpr std::uint32_t BACK = 16777238;
  // The phone keys' codes lie far above the other codes, so they cannot clash with the small
  // values above.
  static constexpr std::uint32_t MENU = 16777234;
  static constexpr std::uint32_t SEARCH = 16777247;
};

}  // namespace platform::events

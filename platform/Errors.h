#pragma once
#include <cstdint>
#include <exception>
#include <string>

namespace platform {

// The runtime's error family: a message and a numeric id, told apart by class. Every layer throws these
// (or subclasses of them), so a caller can catch one kind wherever it was raised.
class Error : public std::exception {
 public:
  explicit Error(std::string message = "", std::int32_t id = 0) : mMessage(std::move(message)), mErrorID(id) {}

  const std::string& message() const { return mMessage; }
  std::int32_t errorID() const { return mErrorID; }
  const char* what() const noexcept override { return mMessage.c_str(); }
  // Unqualified class name, as the runtime prints it ("ArgumentError").
  virtual std::string name() const { return "Error"; }
  // "Name: message", or the name alone without a message.
  std::string toString() const { return mMessage.empty() ? name() : name() + ": " + mMessage; }

 private:
  std::string mMessage;
  std::int32_t mErrorID;
};

// A value passed to an operation is not acceptable.
class ArgumentError : public Error {
 public:
  using Error::Error;
  std::string name() const override { return "ArgumentError"; }
};

// A numeric value (an index, a size) is outside its accepted range.
class RangeError : public Error {
 public:
  using Error::Error;
  std::string name() const override { return "RangeError"; }
};

// A value has the wrong type, or a required object is missing (the runtime's null-reference failure).
class TypeError : public Error {
 public:
  using Error::Error;
  std::string name() const override { return "TypeError"; }
};

// The operation is not allowed in the object's current state.
class IllegalOperationError : public Error {
 public:
  using Error::Error;
  std::string name() const override { return "IllegalOperationError"; }
};

// Broken input data (a truncated stream, a malformed file).
class IOError : public Error {
 public:
  using Error::Error;
  std::string name() const override { return "IOError"; }
};

}  // namespace platform

// SPDX-License-Identifier: MIT
// A value or the reason it could not be produced. Used inside platform/; the
// Win32 and Quorvel surfaces turn a failure into what their API promises.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace platform {

struct Error {
  std::string reason;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  const Error& error() const { return std::get<Error>(state_); }

 private:
  std::variant<T, Error> state_;
};

inline Error fail(std::string reason) { return Error{std::move(reason)}; }

}  // namespace platform

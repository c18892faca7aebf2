#pragma once
// A process-wide setting that any thread may read or change, whole.
#include <mutex>
#include <utility>

template <class Value>
class SharedSetting {
 public:
  explicit SharedSetting(Value value) : value_(std::move(value)) {}

  Value get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void set(Value value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
  }

 private:
  mutable std::mutex mutex_;
  Value value_;
};

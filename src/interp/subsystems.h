// The records of the subsystems above the interpreter (files, tables,
// windows, ...), kept by the runtime without the interpreter knowing their
// types. The runtime makes them in one place, in a fixed order; they are torn
// down in the reverse order, the last made first.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace vk {

// Base of every subsystem record.
struct Subsystem {
  virtual ~Subsystem() = default;
};

class Subsystems {
 public:
  Subsystems() = default;
  Subsystems(const Subsystems&) = delete;
  Subsystems& operator=(const Subsystems&) = delete;
  ~Subsystems() { clear(); }

  // The record of type T; it must have been added.
  template <class T>
  T& get() {
    T* r = find<T>();
    if (!r) missing();
    return *r;
  }
  // The record of type T, or nullptr when none was added.
  template <class T>
  T* find() {
    const size_t i = slot<T>();
    return i < records_.size() ? static_cast<T*>(records_[i].get()) : nullptr;
  }
  // Adds the record of type T (replacing none: each type once).
  template <class T>
  T& add(std::unique_ptr<T> record) {
    const size_t i = slot<T>();
    if (records_.size() <= i) records_.resize(i + 1);
    T& r = *record;
    records_[i] = std::move(record);
    made_.push_back(i);
    return r;
  }
  // Tears every record down, the last made first.
  void clear() {
    while (!made_.empty()) {
      records_[made_.back()].reset();
      made_.pop_back();
    }
  }

 private:
  [[noreturn]] static void missing() {
    std::fputs("veskar: a subsystem was used before the runtime made it\n", stderr);
    std::abort();
  }
  // Slots are numbered in the order the types are first asked for.
  template <class T>
  static size_t slot() {
    static const size_t i = next_slot_++;
    return i;
  }
  static inline size_t next_slot_ = 0;

  std::vector<std::unique_ptr<Subsystem>> records_;
  std::vector<size_t> made_;
};

}  // namespace vk

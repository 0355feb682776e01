#pragma once
// Stands in for the platform's root object: an intrusive reference count with
// retain, release and autorelease, and a strong reference that may be null.

#include <atomic>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

// Freed only through release(), hence the protected destructor.
class NSObject {  // NOLINT(cppcoreguidelines-virtual-class-destructor)
public:
  NSObject() = default;
  NSObject(const NSObject&) = delete;
  NSObject& operator=(const NSObject&) = delete;

  void retain() const noexcept;
  // Frees the object when the last reference goes.
  void release() const noexcept;
  // Hands one reference to the innermost autorelease pool of this thread.
  NSObject* autorelease() const noexcept;
  [[nodiscard]] std::size_t retainCount() const noexcept;

  [[nodiscard]] virtual bool isEqual(const NSObject* other) const;

protected:
  virtual ~NSObject() = default;

private:
  mutable std::atomic<std::size_t> count_{1};
};

inline constexpr std::nullptr_t nil = nullptr;

// A strong reference that may be null. Constructing from a raw pointer takes a
// reference of its own (the pointer is borrowed); adoptRef takes over the one
// that alloc/new/copy handed out.
template <class T>
class RefPtr {  // NOLINT(cppcoreguidelines-special-member-functions): one by-value assignment serves copy and move
public:
  RefPtr() noexcept = default;
  RefPtr(std::nullptr_t) noexcept {}           // NOLINT(google-explicit-constructor)
  RefPtr(T* object) noexcept : ptr_(object) {  // NOLINT(google-explicit-constructor)
    if (ptr_ != nullptr) {
      ptr_->retain();
    }
  }
  RefPtr(const RefPtr& other) noexcept : RefPtr(other.ptr_) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> RefPtr(const RefPtr<U>& other)
  noexcept : RefPtr(other.get()) {}  // NOLINT(google-explicit-constructor)
  RefPtr(RefPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> RefPtr(RefPtr<U>&& other)
  noexcept : ptr_(other.leakRef()) {}  // NOLINT(google-explicit-constructor)
  ~RefPtr() {
    if (ptr_ != nullptr) {
      ptr_->release();
    }
  }

  RefPtr& operator=(RefPtr other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }

  [[nodiscard]] T* get() const noexcept { return ptr_; }
  T* operator->() const noexcept { return ptr_; }
  T& operator*() const noexcept { return *ptr_; }
  explicit operator bool() const noexcept { return ptr_ != nullptr; }

  // Gives up the reference without releasing it.
  [[nodiscard]] T* leakRef() noexcept { return std::exchange(ptr_, nullptr); }

  template <class U>
  friend RefPtr<U> adoptRef(U* object) noexcept;

private:
  struct Adopt {};
  RefPtr(T* object, Adopt /*unused*/) noexcept : ptr_(object) {}

  T* ptr_ = nullptr;
};

template <class T>
[[nodiscard]] RefPtr<T> adoptRef(T* object) noexcept {
  return RefPtr<T>(object, typename RefPtr<T>::Adopt{});
}

// Hands the reference to the current autorelease pool and returns the object
// borrowed: the platform's way to return a result without passing ownership.
template <class T>
T* autoreleased(RefPtr<T> reference) noexcept {
  T* object = reference.leakRef();
  if (object != nullptr) {
    object->autorelease();
  }
  return object;
}

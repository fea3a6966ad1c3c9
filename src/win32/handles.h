#pragma once
// Ownership of the Windows handles and COM interfaces the front end holds: each is released
// exactly once, by the object that owns it.
#include <windows.h>
#include <unknwn.h>

#include <utility>

namespace glimmerfen::win32 {

// A handle with its release function; `Null` is the value that owns nothing.
template <typename H, auto Release, H Null = H{}>
class Owned {
public:
    Owned() = default;
    explicit Owned(H h) : h_(h) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& o) noexcept : h_(std::exchange(o.h_, Null)) {}
    Owned& operator=(Owned&& o) noexcept {
        if (this != &o) reset(std::exchange(o.h_, Null));
        return *this;
    }
    ~Owned() { reset(); }

    void reset(H h = Null) {
        if (h_ != Null) Release(h_);
        h_ = h;
    }
    H get() const { return h_; }
    explicit operator bool() const { return h_ != Null; }

private:
    H h_ = Null;
};

inline void close_key(HKEY k) { RegCloseKey(k); }
inline void delete_gdi(HGDIOBJ o) { DeleteObject(o); }
inline void destroy_icon(HICON i) { DestroyIcon(i); }

using OwnedKey = Owned<HKEY, close_key>;
using OwnedFont = Owned<HFONT, delete_gdi>;
using OwnedBrush = Owned<HBRUSH, delete_gdi>;
using OwnedBitmap = Owned<HBITMAP, delete_gdi>;
using OwnedIcon = Owned<HICON, destroy_icon>;

// A COM interface pointer that releases its reference when it goes.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ComPtr& operator=(ComPtr&& o) noexcept {
        if (this != &o) {
            reset();
            p_ = std::exchange(o.p_, nullptr);
        }
        return *this;
    }
    ~ComPtr() { reset(); }

    void reset() {
        if (p_) std::exchange(p_, nullptr)->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For the calls that hand out a new reference.
    T** put() {
        reset();
        return &p_;
    }
    void** put_void() { return reinterpret_cast<void**>(put()); }

    // The interface's IID by name: mingw-w64 declares no __uuidof for DirectShow's ones.
    template <typename U>
    ComPtr<U> query(REFIID iid) const {
        ComPtr<U> out;
        if (p_) p_->QueryInterface(iid, out.put_void());
        return out;
    }

private:
    T* p_ = nullptr;
};

// COM for one thread, for the life of the work that needs it: COINIT_APARTMENTTHREADED or
// COINIT_MULTITHREADED.
class ComApartment {
public:
    explicit ComApartment(DWORD model) : ok_(SUCCEEDED(CoInitializeEx(nullptr, model))) {}
    ~ComApartment() {
        if (ok_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

}  // namespace glimmerfen::win32

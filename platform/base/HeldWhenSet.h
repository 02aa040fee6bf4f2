#pragma once
// A large value that most of its owners never set (a saved belt drive of a fan item, 3.4 KB where
// most items have none): it takes room on the heap only once it is written, and reads as a value
// initialised T until then, so a list of thousands of owners does not hold thousands of blanks.

#include <memory>

namespace platform {

template <class T>
class HeldWhenSet {
public:
    HeldWhenSet() = default;
    HeldWhenSet(const HeldWhenSet& other) : held_(other.held_ ? std::make_unique<T>(*other.held_) : nullptr) {}
    HeldWhenSet& operator=(const HeldWhenSet& other)
    {
        if (this != &other)
            held_ = other.held_ ? std::make_unique<T>(*other.held_) : nullptr;
        return *this;
    }
    HeldWhenSet(HeldWhenSet&&) noexcept = default;
    HeldWhenSet& operator=(HeldWhenSet&&) noexcept = default;

    const T& Get() const { return held_ ? *held_ : Blank(); }
    // The value to write into, made blank on first use.
    T& Edit()
    {
        if (!held_)
            held_ = std::make_unique<T>();
        return *held_;
    }
    bool IsHeld() const { return held_ != nullptr; }
    void Reset() { held_.reset(); }

private:
    static const T& Blank()
    {
        static const T blank{};
        return blank;
    }

    std::unique_ptr<T> held_;
};

} // namespace platform

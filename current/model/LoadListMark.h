#pragma once
// A scoped mark held while the workbench list is being refilled. Marks nest; while any lives the
// list's own edit events do nothing, so the program's writes are never taken for the user's.
class LoadListMark {
public:
    LoadListMark() { ++depth_; }
    ~LoadListMark() { --depth_; }
    LoadListMark(const LoadListMark&) = delete;
    LoadListMark& operator=(const LoadListMark&) = delete;

    // True while at least one mark lives.
    static bool Active() { return depth_ > 0; }

private:
    static inline int depth_ = 0;
};

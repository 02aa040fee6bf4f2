#pragma once
// Shows the project model's wait messages in the program's wait window while the object lives.
#include "project/WaitMessage.h"

class ScopedWaitWindowMessages {
public:
    ScopedWaitWindowMessages();
    ~ScopedWaitWindowMessages();
    ScopedWaitWindowMessages(const ScopedWaitWindowMessages&) = delete;
    ScopedWaitWindowMessages& operator=(const ScopedWaitWindowMessages&) = delete;

private:
    project::WaitMessageMaker previous_;
};

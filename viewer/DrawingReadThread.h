#pragma once
// Reads a drawing through the CAD library on a thread of its own, so that the window that asked for
// it keeps painting, says that it reads, and can be closed meanwhile. What the library made of the
// file comes back on the window's thread.
#include "cad/CadLibraryBinding.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <thread>

class DrawingReadThread {
public:
    DrawingReadThread() = default;
    // Asks for no further attempt, waits for the one under way and closes a drawing it read that was
    // not handed over.
    ~DrawingReadThread();
    DrawingReadThread(const DrawingReadThread&) = delete;
    DrawingReadThread& operator=(const DrawingReadThread&) = delete;

    // Reads `path` with the binding's attempts; `done` gets the result on `context`'s thread, unless
    // this object or the context is gone first. The binding must outlive this object and be left
    // alone while it reads. Nothing starts while a read is under way.
    bool Start(const CCADImage& cad, const std::string& path, QObject* context,
               std::function<void(CCADImage::Reading)> done);
    // True from Start until `done` was called.
    bool Running() const;
    // Asks the read under way to end: the library gives up between two records, and `done` gets a
    // reading marked as stopped.
    void Stop();

private:
    struct Shared;
    void Finish();

    const CCADImage* cad_ = nullptr;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

/*
 * Runs CCADImage::Read on a std::thread and posts what it returns to the context's thread through
 * a queued call. The object and both lambdas share one Shared block through shared_ptr: the stop
 * flag, the result guarded by the mutex, and handedOver, which is set once the result has gone to
 * either `done` or Finish. Finish runs before every new Start and in the destructor; it joins the
 * thread and discards a result that the queued call never took.
 */
#include "viewer/DrawingReadThread.h"

#include <atomic>
#include <mutex>
#include <optional>

struct DrawingReadThread::Shared {
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::optional<CCADImage::Reading> result;   // set by the reading thread
    bool handedOver = false;                    // the window's thread only
    std::function<void(CCADImage::Reading)> done;
};

DrawingReadThread::~DrawingReadThread() { Finish(); }

void DrawingReadThread::Finish()
{
    if (!shared_)
        return;
    // Setting stop before the join lets Read give up early, so the join does not wait for a whole
    // read.
    shared_->stop = true;
    if (thread_.joinable())
        thread_.join();
    std::optional<CCADImage::Reading> left;
    {
        std::lock_guard<std::mutex> guard(shared_->lock);
        // Under the lock, either the queued call or Finish takes the result, never both. A queued
        // call that runs afterwards finds handedOver set and returns.
        if (!shared_->handedOver)
            left = std::move(shared_->result);
        shared_->handedOver = true;
    }
    if (left && cad_)
        cad_->Discard(*left);
    // Dropping this pointer leaves the Shared block alive for a queued call that still holds it.
    shared_.reset();
}

bool DrawingReadThread::Running() const { return shared_ && !shared_->handedOver; }

void DrawingReadThread::Stop()
{
    if (shared_)
        shared_->stop = true;
}

bool DrawingReadThread::Start(const CCADImage& cad, const std::string& path, QObject* context,
                              std::function<void(CCADImage::Reading)> done)
{
    if (Running())
        return false;
    Finish();
    cad_ = &cad;
    shared_ = std::make_shared<Shared>();
    shared_->done = std::move(done);
    // A copy, so the thread and its queued call keep the block alive after Finish resets shared_.
    const std::shared_ptr<Shared> shared = shared_;
    thread_ = std::thread([&cad, path, context, shared] {
        CCADImage::Reading reading = cad.Read(path, &shared->stop);
        {
            std::lock_guard<std::mutex> guard(shared->lock);
            shared->result = std::move(reading);
        }
        // Queued to the context's thread; dropped with the context if that goes first.
        QMetaObject::invokeMethod(
            context,
            [shared] {
                std::optional<CCADImage::Reading> result;
                {
                    std::lock_guard<std::mutex> guard(shared->lock);
                    if (shared->handedOver || !shared->result)
                        return;
                    shared->handedOver = true;
                    result = std::move(shared->result);
                    shared->result.reset();
                }
                // `done` runs after the lock is released, with handedOver already set, so it can
                // call Start again.
                shared->done(std::move(*result));
            },
            Qt::QueuedConnection);
    });
    return true;
}

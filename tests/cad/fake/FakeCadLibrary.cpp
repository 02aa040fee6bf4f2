// A stand-in for the CAD drawing library with the same entry points: it counts every call,
// fails to open as often as a test tells it, keeps the last draw record it was given, holds an
// opening call until the test lets it go (to look at a window while it reads), saying how many it
// holds, and holds a stoppable draw call until it is stopped (a paint that would go on for ever).
// Tests reach its state through "FakeCadControl" after loading it themselves.
#include "platform/cad/CADImageApi.h"
#include "tests/cad/fake/FakeCadLibrary.h"

#include <QPainter>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
FakeCadState state;
std::mutex holdLock;
std::condition_variable holdChanged;
bool holding = false;
int held = 0;  // opening calls waiting now
// A started program's draws are held from the start when its environment says so
// (FAKE_CAD_HOLD_DRAWING=1), and each held draw writes the file FAKE_CAD_DRAW_MARK names, for a test
// that waits for the program to paint.
bool holdingDraws = std::getenv("FAKE_CAD_HOLD_DRAWING") != nullptr;
int heldDraws = 0;      // draw calls painting in the hold now
int stoppedDraws = 0;   // draw calls that ended on their stop flag

void Log(char c)
{
    const std::size_t n = std::strlen(state.calls);
    if (n + 1 < sizeof(state.calls))
        state.calls[n] = c;
}
} // namespace

FAKE_EXPORT FakeCadState* FakeCadControl() { return &state; }

FAKE_EXPORT void FakeCadHoldOpening(int hold)
{
    {
        std::lock_guard<std::mutex> guard(holdLock);
        holding = hold != 0;
    }
    holdChanged.notify_all();
}

FAKE_EXPORT int FakeCadHeldOpenings()
{
    std::lock_guard<std::mutex> guard(holdLock);
    return held;
}

FAKE_EXPORT void FakeCadHoldDrawing(int hold)
{
    {
        std::lock_guard<std::mutex> guard(holdLock);
        holdingDraws = hold != 0;
    }
    holdChanged.notify_all();
}

FAKE_EXPORT int FakeCadHeldDraws()
{
    std::lock_guard<std::mutex> guard(holdLock);
    return heldDraws;
}

FAKE_EXPORT int FakeCadStoppedDraws()
{
    std::lock_guard<std::mutex> guard(holdLock);
    return stoppedDraws;
}

FAKE_EXPORT std::uint32_t CreateCAD(void*, const char* path)
{
    {
        std::unique_lock<std::mutex> guard(holdLock);
        ++held;
        holdChanged.notify_all();
        holdChanged.wait(guard, [] { return !holding; });
        --held;
    }
    ++state.createCalls; Log('O');
    state.drew = false;
    std::strncpy(state.lastPath, path ? path : "", sizeof(state.lastPath) - 1);
    if (state.failCreates < 0 || state.createCalls <= state.failCreates)
        return 0;
    return ++state.lastHandle;
}

FAKE_EXPORT std::int32_t CloseCAD(std::uint32_t handle)
{
    ++state.closeCalls; Log('X');
    state.lastClosed = handle;
    return 1;
}

FAKE_EXPORT std::int32_t CADUnits(std::uint32_t, std::int32_t* units)
{
    ++state.unitsCalls; Log('U');
    *units = state.units;
    return 1;
}

FAKE_EXPORT std::int32_t GetBoxCAD(std::uint32_t, float* width, float* height)
{
    ++state.boxCalls; Log('B');
    *width = state.width;
    *height = state.height;
    return 1;
}

#ifndef FAKE_CAD_WITHOUT_DRAW
FAKE_EXPORT std::int32_t DrawCADEx(std::uint32_t handle, const CADDRAW* draw)
{
    ++state.drawCalls; Log('D');
    state.lastDrawHandle = handle;
    state.lastDraw = *draw;
    const QTransform shift = draw->dc ? static_cast<QPainter*>(draw->dc)->combinedTransform() : QTransform();
    state.lastDrawShiftX = shift.dx();
    state.lastDrawShiftY = shift.dy();
    state.drew = true;
    state.drawStopped = false;
    return 1;
}

// DrawCADEx, held while the test holds draws until its stop flag is set: a paint that takes as long
// as its caller lets it.
FAKE_EXPORT std::int32_t DrawCADExStoppable(std::uint32_t handle, const CADDRAW* draw, const std::atomic<bool>* stop)
{
    DrawCADEx(handle, draw);
    std::unique_lock<std::mutex> guard(holdLock);
    ++heldDraws;
    holdChanged.notify_all();
    if (const char* mark = std::getenv("FAKE_CAD_DRAW_MARK"); mark && holdingDraws)
        if (FILE* file = std::fopen(mark, "w"))
            std::fclose(file);
    bool stopped = false;
    while (holdingDraws && !stopped) {
        // The flag is the caller's: it is looked at, not waited on.
        holdChanged.wait_for(guard, std::chrono::milliseconds(2));
        stopped = stop && stop->load();
    }
    --heldDraws;
    if (stopped)
        ++stoppedDraws;
    state.drawStopped = stopped;
    holdChanged.notify_all();
    return stopped ? 0 : 1;
}
#endif

#define FAKE_UNUSED(name) \
    FAKE_EXPORT std::int32_t name() { ++state.otherCalls; return 0; }
FAKE_UNUSED(CADLayer)
FAKE_UNUSED(CADLayerCount)
FAKE_UNUSED(CADLayerVisible)
FAKE_UNUSED(CADLayout)
FAKE_UNUSED(CADLayoutName)
FAKE_UNUSED(CADLayoutsCount)
FAKE_UNUSED(CurrentLayoutCAD)
FAKE_UNUSED(DefaultLayoutIndex)
FAKE_UNUSED(DrawCAD)
FAKE_UNUSED(SaveCADtoBitmap)
FAKE_UNUSED(SaveCADtoJpeg)
FAKE_UNUSED(SaveCADtoGif)
FAKE_UNUSED(GetNearestEntity)
FAKE_UNUSED(GetPointCAD)

FAKE_EXPORT std::int32_t GetLastErrorCAD(char* buffer, std::int32_t size)
{
    ++state.otherCalls;
    if (buffer && size > 0) {
        std::strncpy(buffer, state.lastError, static_cast<std::size_t>(size) - 1);
        buffer[size - 1] = '\0';
    }
    if (state.drew && state.drawStopped)
        return kCadPaintStopped;
    if (state.drew && state.drawError != 0)
        return state.drawError;
    return state.lastError[0] ? 1 : 0;
}

#pragma once
// The state of the counting stand-in CAD library (tests/cad/fake).
#include "platform/cad/CADImageApi.h"

#include <cstdint>

struct FakeCadState {
    int createCalls = 0;
    int closeCalls = 0;
    int unitsCalls = 0;
    int boxCalls = 0;
    int drawCalls = 0;
    int otherCalls = 0;
    int failCreates = 0;          // this many opening calls fail first; -1: every one fails
    std::uint32_t lastHandle = 0;
    std::uint32_t lastClosed = 0;
    std::uint32_t lastDrawHandle = 0;
    std::int32_t units = kCadUnitMillimetres;
    float width = 0;
    float height = 0;
    CADDRAW lastDraw{};
    double lastDrawShiftX = 0;    // the canvas's translation at the last draw, in pixels
    double lastDrawShiftY = 0;
    char lastPath[512] = {};
    char lastError[256] = {};     // what "GetLastErrorCAD" gives, with code 1 when not empty
    std::int32_t drawError = 0;   // the code "GetLastErrorCAD" gives after a draw, when set
    bool drew = false;            // a draw was the last call that sets the error
    bool drawStopped = false;     // the last draw ended on its stop flag
    char calls[256] = {};         // 'O' open, 'X' close, 'U' units, 'B' box, 'D' draw, in order
};

using FakeCadControlProc = FakeCadState* (*)();
// While held (non-zero), an opening call waits until the hold is let go.
using FakeCadHoldOpeningProc = void (*)(int hold);
// How many opening calls wait in the hold now.
using FakeCadHeldOpeningsProc = int (*)();
// While held (non-zero), a stoppable draw call paints for as long as its caller lets it: it ends
// once its stop flag is set (then it says it was stopped), or once the hold is let go.
using FakeCadHoldDrawingProc = void (*)(int hold);
// How many draw calls paint in the hold now, and how many ended because they were asked to stop.
using FakeCadHeldDrawsProc = int (*)();
using FakeCadStoppedDrawsProc = int (*)();

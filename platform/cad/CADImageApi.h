#pragma once
// The calling interface of the CAD drawing library "CADImage": the entry points a program binds
// by name after loading the library at run time, and the record of the extended draw call.
//
// Drawing handles are 32-bit numbers, 0 for none. Every entry point returns 1 when it did what
// was asked and 0 otherwise; "CreateCAD" returns the new drawing's handle or 0.
#include <atomic>
#include <cstdint>

// The file name under which the library sits in a program's folder.
inline constexpr const char* kCadLibraryFileName = "CADImage.so";

// The code "GetLastErrorCAD" gives after "CreateCADStoppable" was stopped (no text goes with it).
inline constexpr std::int32_t kCadErrorOpenStopped = 5;
// The code "GetLastErrorCAD" gives after a draw call that painted the drawing simplified: the view
// held more than one paint may do, and what was left is shown as the boxes of its entities (the
// call still returns 1; no text goes with it).
inline constexpr std::int32_t kCadPaintSimplified = 6;
// The code "GetLastErrorCAD" gives after "DrawCADExStoppable" was stopped (no text goes with it).
inline constexpr std::int32_t kCadPaintStopped = 7;

// Unit codes of "CADUnits".
inline constexpr std::int32_t kCadUnitMillimetres = 1;
inline constexpr std::int32_t kCadUnitInches = 2;

extern "C" {

// The record of "DrawCADEx". The device context is the QPainter to draw on; the library checks
// `size` against the record it knows, so a caller built for another layout is refused.
struct CADDRAW {
    std::uint32_t size;     // sizeof(CADDRAW)
    void* dc;               // QPainter*
    std::int32_t left;      // the rectangle the drawing's extents are scaled into, in device pixels
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
    std::uint8_t drawMode;  // 0: normal
};

using CreateCADProc = std::uint32_t (*)(void* window, const char* path);
using CloseCADProc = std::int32_t (*)(std::uint32_t handle);
using CADUnitsProc = std::int32_t (*)(std::uint32_t handle, std::int32_t* units);
using GetBoxCADProc = std::int32_t (*)(std::uint32_t handle, float* width, float* height);
using DrawCADExProc = std::int32_t (*)(std::uint32_t handle, const CADDRAW* draw);
// The last error's code (0 for none) and its text, cut to the buffer and zero-terminated.
using GetLastErrorCADProc = std::int32_t (*)(char* buffer, std::int32_t size);

} // extern "C"

// "CreateCAD" for a caller that may stop waiting (a window closed while its drawing is read): once
// `*stop` is set the library ends the read between two records and returns 0. Both sides are this
// code base's C++, so the flag is a std::atomic.
using CreateCADStoppableProc = std::uint32_t (*)(void* window, const char* path, const std::atomic<bool>* stop);
// "DrawCADEx" for a caller that may stop waiting (a window closed while its drawing is painted on
// another thread): once `*stop` is set the library ends the paint between two shapes, returns 0, and
// "GetLastErrorCAD" gives kCadPaintStopped. What was painted until then is no picture of the view.
using DrawCADExStoppableProc = std::int32_t (*)(std::uint32_t handle, const CADDRAW* draw, const std::atomic<bool>* stop);

// The entry points of the CAD drawing library. Programs load the library by file name and find
// these by name; only they are exported. Drawings live in a table under 32-bit handles. No
// exception leaves an entry point: a failure is reported by the result and by "GetLastErrorCAD".
#include "platform/cad/CADImageApi.h"
#include "platform/cad/DxfDrawing.h"
#include "platform/cad/DxfReason.h"
#include "platform/cad/DxfRefusedFile.h"

#include <QPainter>

#include <malloc.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define CAD_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CAD_LEAK_CHECKED 1
#endif
#endif
#ifdef CAD_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

#define CAD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

enum ErrorCode : std::int32_t {
    kNoError = 0,
    kOpenFailed = 1,
    kBadHandle = 2,
    kBadArgument = 3,
    kNotSupported = 4,
    kOpenStopped = kCadErrorOpenStopped,
    kPaintSimplified = kCadPaintSimplified,
    kPaintStopped = kCadPaintStopped,
};

struct Library {
    std::mutex lock;
    std::map<std::uint32_t, std::unique_ptr<cadimage::Drawing>> drawings;
    std::uint32_t next = 1;
    std::int32_t lastError = kNoError;
    std::string lastMessage;
    cadimage::RefusedFile refused;
};

// Never destroyed: a program may close its drawings from its own exit handlers (a renderer that
// lives as long as the run), which run after this library's statics would have gone.
Library& Lib()
{
    static Library& lib = [] () -> Library& {
        auto* made = new Library;
#ifdef CAD_LEAK_CHECKED
        // Once the program unloads the library nothing points to the table any more, yet it was
        // kept on purpose: the leak checker is told so.
        __lsan_ignore_object(made);
#endif
        return *made;
    }();
    return lib;
}

void SetError(Library& lib, std::int32_t code, std::string message)
{
    lib.lastError = code;
    lib.lastMessage = std::move(message);
}

cadimage::Drawing* Find(Library& lib, std::uint32_t handle)
{
    auto it = lib.drawings.find(handle);
    if (it == lib.drawings.end()) {
        SetError(lib, kBadHandle, "no drawing with this handle");
        return nullptr;
    }
    return it->second.get();
}

// The heap keeps what a drawing freed for the next allocation; a program that opens many drawings
// one after another (Norvo4's pictures of a project) would hold the largest of them all along.
// What a drawing freed goes back to the system once it is gone.
void GiveBackFreedMemory() { malloc_trim(0); }

std::int32_t NotSupported()
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    SetError(lib, kNotSupported, "not supported");
    return 0;
}

std::int32_t DrawInto(std::uint32_t handle, void* dc, std::int32_t left, std::int32_t top, std::int32_t right,
                      std::int32_t bottom, const std::atomic<bool>* stop = nullptr)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    try {
        cadimage::Drawing* d = Find(lib, handle);
        if (!d)
            return 0;
        auto* painter = static_cast<QPainter*>(dc);
        if (!painter || !painter->isActive()) {
            SetError(lib, kBadArgument, "no active painter");
            return 0;
        }
        const QRectF target = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
        d->Draw(*painter, target, stop);
        if (d->LastPaintStopped()) {
            SetError(lib, kPaintStopped, {});
            return 0;
        }
        SetError(lib, d->LastPaintSimplified() ? kPaintSimplified : kNoError, {});
        return 1;
    } catch (...) {
        SetError(lib, kBadArgument, "drawing failed");
        return 0;
    }
}

std::uint32_t Create(const char* path, const std::atomic<bool>* stop)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    // Why a drawing did not open is a message for the user (see DxfReason.h). What it read is gone.
    const auto refuse = [&lib](const platform::UserText& reason) {
        GiveBackFreedMemory();
        SetError(lib, kOpenFailed, cadimage::PackReason(reason));
        return 0u;
    };
    try {
        if (!path || !*path)
            return refuse(platform::UserText("没有给出文件名。"));
        // Stamped before it is read: a file changed while it was read is another file.
        const auto stamp = cadimage::FileStamp::Of(path);
        if (const platform::UserText* before = lib.refused.Recall(stamp))
            return refuse(*before);
        platform::UserText error;
        auto drawing = cadimage::Drawing::Load(path, cadimage::ReadLibrarySettings(), error, stop);
        if (!drawing && stop && stop->load()) {
            GiveBackFreedMemory();
            SetError(lib, kOpenStopped, {});
            return 0;
        }
        if (!drawing) {
            lib.refused.Remember(stamp, error);
            return refuse(error);
        }
        std::uint32_t handle = lib.next;
        while (handle == 0 || lib.drawings.count(handle))
            ++handle;
        lib.next = handle + 1;
        lib.drawings[handle] = std::move(drawing);
        SetError(lib, kNoError, {});
        return handle;
    } catch (const std::bad_alloc&) {
        return refuse(platform::UserText("内存不足，无法打开图纸。"));
    } catch (...) {
        return refuse(platform::UserText("图纸无法读取。"));
    }
}

} // namespace

CAD_EXPORT std::uint32_t CreateCAD(void* /*window*/, const char* path) { return Create(path, nullptr); }

// CreateCAD that gives up between records once `*stop` is set: 0, and GetLastErrorCAD's code
// kCadErrorOpenStopped with no text.
CAD_EXPORT std::uint32_t CreateCADStoppable(void* /*window*/, const char* path, const std::atomic<bool>* stop)
{
    return Create(path, stop);
}

CAD_EXPORT std::int32_t CloseCAD(std::uint32_t handle)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    if (lib.drawings.erase(handle) == 0) {
        SetError(lib, kBadHandle, "no drawing with this handle");
        return 0;
    }
    GiveBackFreedMemory();
    return 1;
}

CAD_EXPORT std::int32_t CADUnits(std::uint32_t handle, std::int32_t* units)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    cadimage::Drawing* d = Find(lib, handle);
    if (!d || !units)
        return 0;
    *units = d->Units();
    return 1;
}

CAD_EXPORT std::int32_t GetBoxCAD(std::uint32_t handle, float* width, float* height)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    cadimage::Drawing* d = Find(lib, handle);
    if (!d || !width || !height)
        return 0;
    *width = static_cast<float>(d->Extents().width());
    *height = static_cast<float>(d->Extents().height());
    return 1;
}

CAD_EXPORT std::int32_t DrawCADEx(std::uint32_t handle, const CADDRAW* draw)
{
    if (!draw || draw->size != sizeof(CADDRAW)) {
        Library& lib = Lib();
        std::lock_guard<std::mutex> guard(lib.lock);
        SetError(lib, kBadArgument, "unknown draw record");
        return 0;
    }
    return DrawInto(handle, draw->dc, draw->left, draw->top, draw->right, draw->bottom);
}

// DrawCADEx that gives up between two shapes once `*stop` is set: 0, and GetLastErrorCAD's code
// kCadPaintStopped with no text.
CAD_EXPORT std::int32_t DrawCADExStoppable(std::uint32_t handle, const CADDRAW* draw, const std::atomic<bool>* stop)
{
    if (!draw || draw->size != sizeof(CADDRAW)) {
        Library& lib = Lib();
        std::lock_guard<std::mutex> guard(lib.lock);
        SetError(lib, kBadArgument, "unknown draw record");
        return 0;
    }
    return DrawInto(handle, draw->dc, draw->left, draw->top, draw->right, draw->bottom, stop);
}

// The plain draw call: a painter and a rectangle {left, top, right, bottom}.
CAD_EXPORT std::int32_t DrawCAD(std::uint32_t handle, void* dc, const std::int32_t* rect)
{
    if (!rect)
        return NotSupported();
    return DrawInto(handle, dc, rect[0], rect[1], rect[2], rect[3]);
}

// Copies the last error's text (UTF-8, cut to the buffer) and returns its code, 0 for none. After a
// drawing failed to open the text is the reason for the user, packed as DxfReason.h says; the other
// errors are a caller's mistakes, in plain English.
CAD_EXPORT std::int32_t GetLastErrorCAD(char* buffer, std::int32_t size)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    if (buffer && size > 0) {
        const std::size_t n = std::min(lib.lastMessage.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, lib.lastMessage.data(), n);
        buffer[n] = '\0';
    }
    return lib.lastError;
}

// Layers, layouts, picture export and picking are not offered by this library.
CAD_EXPORT std::int32_t CADLayer(std::uint32_t, std::int32_t, void*) { return NotSupported(); }
CAD_EXPORT std::int32_t CADLayerCount(std::uint32_t) { return NotSupported(); }
CAD_EXPORT std::int32_t CADLayerVisible(void*, std::int32_t) { return NotSupported(); }
CAD_EXPORT std::int32_t CADLayout(std::uint32_t, std::int32_t) { return NotSupported(); }
CAD_EXPORT std::int32_t CADLayoutName(std::uint32_t, std::int32_t, char*, std::int32_t) { return NotSupported(); }
CAD_EXPORT std::int32_t CADLayoutsCount(std::uint32_t) { return NotSupported(); }
CAD_EXPORT std::int32_t CurrentLayoutCAD(std::uint32_t, std::int32_t, std::int32_t) { return NotSupported(); }
CAD_EXPORT std::int32_t DefaultLayoutIndex(std::uint32_t) { return NotSupported(); }
CAD_EXPORT std::int32_t SaveCADtoBitmap(std::uint32_t, const char*) { return NotSupported(); }
CAD_EXPORT std::int32_t SaveCADtoJpeg(std::uint32_t, const char*) { return NotSupported(); }
CAD_EXPORT std::int32_t SaveCADtoGif(std::uint32_t, const char*) { return NotSupported(); }
CAD_EXPORT std::int32_t GetNearestEntity(std::uint32_t, void*) { return NotSupported(); }
CAD_EXPORT std::int32_t GetPointCAD(std::uint32_t, void*) { return NotSupported(); }

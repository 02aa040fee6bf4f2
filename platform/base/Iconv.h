#pragma once
// One iconv conversion descriptor, closed with its owner. The converters of this folder are the only
// users of iconv in the code base.
#include <iconv.h>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : handle_(iconv_open(to, from))
    {
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~IconvHandle() { iconv_close(handle_); }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    // The descriptor with its shift state reset, for a conversion of its own.
    iconv_t Reset() const
    {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        return handle_;
    }

    // The whole (short) input converted in one call, or false.
    bool Convert(std::string_view in, std::string& out) const
    {
        Reset();
        char buffer[16];
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        if (iconv(handle_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) || srcLeft != 0)
            return false;
        out.assign(buffer, static_cast<std::size_t>(dst - buffer));
        return true;
    }

private:
    iconv_t handle_;
};

} // namespace platform

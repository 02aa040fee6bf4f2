#pragma once
// Little-endian binary reading and writing with every read checked against the bytes left.
// A count or length read from a file is validated before anything is allocated for it.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : data_(bytes) {}

    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ >= data_.size(); }

    bool ReadBytes(void* out, std::size_t n)
    {
        if (n > Remaining())
            return false;
        if (n)
            std::memcpy(out, data_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    // Returns to an earlier (or any in-range) position.
    bool Seek(std::size_t pos)
    {
        if (pos > data_.size())
            return false;
        pos_ = pos;
        return true;
    }
    bool Skip(std::size_t n)
    {
        if (n > Remaining())
            return false;
        pos_ += n;
        return true;
    }
    bool ReadInt32(std::int32_t& v) { return ReadBytes(&v, 4); }
    bool ReadUInt32(std::uint32_t& v) { return ReadBytes(&v, 4); }
    bool ReadDouble(double& v) { return ReadBytes(&v, 8); }
    bool ReadFloat(float& v) { return ReadBytes(&v, 4); }
    bool ReadUInt8(std::uint8_t& v) { return ReadBytes(&v, 1); }
    bool ReadBool(bool& v)
    {
        std::uint8_t b;
        if (!ReadUInt8(b))
            return false;
        v = b != 0;
        return true;
    }
    // Raw bytes of a fixed length.
    bool ReadRaw(std::string& out, std::size_t n)
    {
        if (n > Remaining())
            return false;
        out.assign(data_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    // A view of the next n bytes (valid as long as the underlying bytes), without copying.
    bool ReadView(std::string_view& out, std::size_t n)
    {
        if (n > Remaining())
            return false;
        out = data_.substr(pos_, n);
        pos_ += n;
        return true;
    }
    // An int32-length-prefixed text, raw bytes (a length of 0 or less is the empty text).
    bool ReadPrefixedRaw(std::string& out)
    {
        std::int32_t len;
        if (!ReadInt32(len))
            return false;
        if (len <= 0) {
            out.clear();
            return true;
        }
        return ReadRaw(out, static_cast<std::size_t>(len));
    }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

class ByteWriter {
public:
    // Nothing: a writer that goes through records for what they hold rather than for their bytes.
    enum class Keep { Bytes, Nothing };
    explicit ByteWriter(Keep keep = Keep::Bytes) : keep_(keep == Keep::Bytes) {}

    void Reserve(std::size_t n) { bytes_.reserve(n); }
    // Empties the bytes, keeping the memory for the next ones.
    void Clear() { bytes_.clear(); }
    std::size_t Size() const { return bytes_.size(); }
    void WriteBytes(const void* p, std::size_t n)
    {
        if (keep_)
            bytes_.append(static_cast<const char*>(p), n);
    }
    void WriteInt32(std::int32_t v) { WriteBytes(&v, 4); }
    void WriteDouble(double v) { WriteBytes(&v, 8); }
    void WriteFloat(float v) { WriteBytes(&v, 4); }
    void WriteUInt8(std::uint8_t v) { WriteBytes(&v, 1); }
    void WriteBool(bool v) { WriteUInt8(v ? 1 : 0); }
    void WriteRaw(std::string_view s) { WriteBytes(s.data(), s.size()); }
    void WritePrefixedRaw(std::string_view s)
    {
        WriteInt32(static_cast<std::int32_t>(s.size()));
        WriteBytes(s.data(), s.size());
    }
    const std::string& Bytes() const { return bytes_; }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
    bool keep_;
};

} // namespace platform

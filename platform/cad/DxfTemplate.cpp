#include "platform/cad/DxfTemplate.h"

#include "platform/base/Encoding.h"
#include "platform/base/SafeFile.h"
#include "platform/cad/DxfLimits.h"

#include <cstdio>

namespace cadimage {

namespace {

// The length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC2 && lead < 0xE0)
        return 2;
    return 1;
}

char32_t CodePoint(std::string_view s)
{
    const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
    switch (s.size()) {
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    default: return b(0);
    }
}

std::string UnicodeEscape(char32_t c)
{
    auto one = [](unsigned unit) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\U+%04X", unit);
        return std::string(buf);
    };
    if (c <= 0xFFFF)
        return one(static_cast<unsigned>(c));
    c -= 0x10000;
    return one(0xD800 + static_cast<unsigned>(c >> 10)) + one(0xDC00 + static_cast<unsigned>(c & 0x3FF));
}

// One character (a UTF-8 sequence) as value bytes.
std::string ValueBytes(std::string_view character)
{
    const auto lead = static_cast<unsigned char>(character[0]);
    if (lead < 0x20 || lead == 0x7F)
        return " ";
    if (lead < 0x80)
        return std::string(character);
    const std::string bytes = platform::Utf8ToCp936(character);
    if (bytes != "?")
        return bytes;
    return UnicodeEscape(CodePoint(character));
}

std::string ReplaceInValue(std::string_view line, std::string_view from, std::string_view to, int& count)
{
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (line.compare(i, from.size(), from) == 0) {
            out.append(to);
            i += from.size();
            ++count;
            continue;
        }
        // Whole characters only: a placeholder never starts on the second byte of one.
        const std::size_t len = (c >= 0x81 && c <= 0xFE && i + 1 < line.size()) ? 2 : 1;
        out.append(line.substr(i, len));
        i += len;
    }
    if (out.size() > kMaxDxfValueBytes)
        out.resize(platform::Cp936BoundaryWithin(out, kMaxDxfValueBytes));
    return out;
}

} // namespace

std::string DxfTextValue(std::string_view utf8, std::size_t maxBytes)
{
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t len = SequenceLength(static_cast<unsigned char>(utf8[i]));
        if (i + len > utf8.size())
            len = 1;
        const std::string bytes = ValueBytes(utf8.substr(i, len));
        if (out.size() + bytes.size() > maxBytes)
            break;
        out += bytes;
        i += len;
    }
    return out;
}

bool DxfTemplate::Load(const std::string& path, std::string& error)
{
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes, kMaxDrawingFileBytes)) {
        error = "cannot read " + path;
        return false;
    }
    bytes_ = std::move(bytes);
    return true;
}

void DxfTemplate::SetBytes(std::string bytes) { bytes_ = std::move(bytes); }

int DxfTemplate::Replace(std::string_view placeholder, std::string_view value)
{
    const std::string from = platform::Utf8ToCp936(placeholder);
    if (from.empty() || bytes_.find(from) == std::string::npos)
        return 0;
    const std::string to = DxfTextValue(value);
    int count = 0;
    std::string out;
    out.reserve(bytes_.size());
    std::size_t pos = 0;
    for (std::size_t lineNo = 0; pos < bytes_.size(); ++lineNo) {
        std::size_t end = bytes_.find('\n', pos);
        if (end == std::string::npos)
            end = bytes_.size();
        std::size_t textEnd = end;
        if (textEnd > pos && bytes_[textEnd - 1] == '\r')
            --textEnd;
        const std::string_view line(bytes_.data() + pos, textEnd - pos);
        // Lines alternate: a group code, then its value.
        if (lineNo % 2 == 1 && line.find(from) != std::string_view::npos)
            out += ReplaceInValue(line, from, to, count);
        else
            out.append(line);
        out.append(bytes_, textEnd, end - textEnd + (end < bytes_.size() ? 1 : 0));
        pos = end + 1;
    }
    bytes_ = std::move(out);
    return count;
}

bool DxfTemplate::Save(const std::string& path, std::string& error) const
{
    return platform::WriteFileAtomically(path, bytes_, &error);
}

} // namespace cadimage

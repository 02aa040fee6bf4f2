#include "platform/cad/DxfTemplate.h"

#include "platform/base/Cp936Table.h"
#include "platform/base/Encoding.h"
#include "platform/base/SafeFile.h"
#include "platform/cad/DxfLimits.h"

#include <cstdio>

namespace cadimage {

namespace {

// A release 12 value's escape of a character: "\U+" and four hex digits, one UTF-16 unit. The
// format has no escape for a character past U+FFFF: it is written as the escapes of its two
// halves, which a reader that holds texts in UTF-16 (our own) reads back as the character; a
// reader that decodes each escape alone gets the two halves.
void WriteUnicodeEscape(char32_t c, std::string& out)
{
    auto unit = [&out](unsigned u) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "\\U+%04X", u);
        out += buf;
    };
    if (c <= 0xFFFF) {
        unit(static_cast<unsigned>(c));
        return;
    }
    c -= 0x10000;
    unit(0xD800 + static_cast<unsigned>(c >> 10));
    unit(0xDC00 + static_cast<unsigned>(c & 0x3FF));
}

bool IsControl(const platform::Utf8Step& step)
{
    return step.kind == platform::Utf8Step::Kind::Character && (step.value < 0x20 || step.value == 0x7F);
}

// How many bytes of the value a step of the text takes.
std::size_t ValueBytes(const platform::Utf8Step& step)
{
    if (step.kind != platform::Utf8Step::Kind::Character || step.value < 0x80)
        return 1; // a byte, "?" in place of a byte that is no UTF-8, or a blank in place of a control character
    const platform::Cp936Table::Encoded encoded = platform::Cp936Table::Encode(step.value);
    if (encoded.roundTrips)
        return encoded.size;
    return step.value <= 0xFFFF ? 7 : 14;
}

// Whether an escaped byte at the end of a value reads back as itself whatever follows the value
// in its line: it makes no character alone and starts none.
bool ReadsBackBeforeAnything(unsigned char byte)
{
    return platform::Cp936Table::Single(byte) == 0 && (byte < 0x81 || byte > 0xFE);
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
    // The part of the text that fits, control characters as blanks; then converted at once, so
    // that an escaped byte is written as the byte after it lets it read back.
    std::string text;
    text.reserve(utf8.size());
    std::size_t bytes = 0;
    platform::Utf8Step last{};
    for (std::size_t i = 0; i < utf8.size();) {
        const platform::Utf8Step step = platform::NextUtf8Step(utf8, i);
        const std::size_t size = ValueBytes(step);
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        if (IsControl(step))
            text += ' ';
        else
            text.append(utf8.substr(i, step.length));
        i += step.length;
        last = step;
    }
    // The value may stand before more of its line.
    if (last.kind == platform::Utf8Step::Kind::EscapedByte &&
        !ReadsBackBeforeAnything(static_cast<unsigned char>(last.value))) {
        text.resize(text.size() - last.length);
        text += '?';
    }
    return platform::Utf8ToCp936(text, &WriteUnicodeEscape);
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

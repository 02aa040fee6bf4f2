#include "platform/cad/DxfScan.h"

#include <charconv>
#include <cmath>

namespace cadimage {

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool ParseLong(std::string_view s, long& v)
{
    s = Trim(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseReal(std::string_view s, double& v)
{
    s = Trim(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}

bool ParseReal(std::string_view s)
{
    double v = 0;
    return ParseReal(s, v);
}

// The largest magnitude an angle of an arc-like entity may have, 0 for a value that is no such
// angle: arcs and hatch edges give degrees, ellipses their parameters in radians.
double AngleBound(std::string_view entity, long code)
{
    if ((entity == "ARC" || entity == "HATCH") && (code == 50 || code == 51))
        return kMaxArcDegrees;
    if (entity == "ELLIPSE" && (code == 41 || code == 42))
        return kMaxArcRadians;
    return 0;
}

bool IsRealCode(long c)
{
    return (c >= 10 && c <= 59) || (c >= 110 && c <= 149) || (c >= 210 && c <= 239) ||
           (c >= 460 && c <= 469) || (c >= 1010 && c <= 1059);
}

bool IsIntCode(long c)
{
    return (c >= 60 && c <= 99) || (c >= 160 && c <= 179) || (c >= 270 && c <= 299) ||
           (c >= 370 && c <= 389) || (c >= 400 && c <= 409) || (c >= 420 && c <= 429) ||
           (c >= 440 && c <= 459) || (c >= 1060 && c <= 1071);
}

// Group codes that announce how many items of an entity follow, per entity type.
bool IsCountCode(std::string_view entity, long code)
{
    if (entity == "LWPOLYLINE")
        return code == 90;
    if (entity == "SPLINE")
        return code == 72 || code == 73 || code == 74;
    if (entity == "LEADER")
        return code == 76;
    if (entity == "HATCH")
        return code == 91 || code == 92 || code == 93 || code == 95 || code == 96 || code == 97;
    return false;
}

} // namespace

FileKind DetectFileKind(std::string_view bytes)
{
    if (bytes.size() >= 6 && bytes.substr(0, 4) == "AC10" && bytes[4] >= '0' && bytes[4] <= '9')
        return FileKind::Dwg;
    if (bytes.substr(0, 18) == "AutoCAD Binary DXF")
        return FileKind::BinaryDxf;
    std::string_view s = bytes;
    if (s.substr(0, 3) == "\xEF\xBB\xBF")
        s.remove_prefix(3);
    // An ASCII DXF starts with a group code line, most often "  0" or "999".
    const std::size_t eol = s.find('\n');
    long code = 0;
    if (eol != std::string_view::npos && eol < 16 && ParseLong(s.substr(0, eol), code))
        return FileKind::AsciiDxf;
    return FileKind::Unknown;
}

bool ScanAsciiDxf(std::string_view bytes, ScannedDxf& out, platform::UserText& error)
{
    out = ScannedDxf{};
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    // Kept pairs are never longer than the lines they come from, and one line end more: the copy
    // grows once.
    out.pairs.reserve(bytes.size() + 2);
    std::size_t pos = 0;
    std::size_t lineNo = 0;
    // A fault on a line of the file: what is wrong there, and the line.
    auto fault = [&](const char* what, std::size_t line) {
        error = platform::UserText(what).Arg(static_cast<long long>(line));
        return false;
    };
    auto nextLine = [&](std::string_view& line) {
        if (pos >= bytes.size())
            return false;
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos = end + 1;
        ++lineNo;
        return true;
    };

    std::string entity;          // the type of the record being read
    bool lwCountValid = false;   // LWPOLYLINE: a positive vertex count was read
    bool lwVertexSeen = false;   // LWPOLYLINE: a vertex has begun since the count
    std::string dimBlock;
    long dimType = 0;
    auto closeRecord = [&] {
        // The reader reports dimensions of types 0 to 6 only.
        if (entity == "DIMENSION" && (dimType & 7) != 7)
            out.dimensionBlocks.push_back(dimBlock);
    };

    std::string_view codeLine;
    std::string_view value;
    bool sawEof = false;
    while (nextLine(codeLine)) {
        long code = 0;
        if (!ParseLong(codeLine, code) || code < 0 || code > 1071) {
            return fault("第%1行的组码有误，文件已损坏。", lineNo);
        }
        if (!nextLine(value)) {
            return fault("文件在第%1行中断，缺少该行的值，文件不完整。", lineNo + 1);
        }
        if (value.size() > 1000 || value.find('\0') != std::string_view::npos) {
            return fault("第%1行的值过长或含有空字符，文件已损坏。", lineNo);
        }
        double real = 0;
        if (IsRealCode(code) && !ParseReal(value, real)) {
            return fault("第%1行的数字有误，文件已损坏。", lineNo);
        }
        if (const double bound = AngleBound(entity, code); bound > 0 && std::fabs(real) > bound) {
            return fault("第%1行的角度超出范围，文件已损坏。", lineNo);
        }
        long number = 0;
        if (IsIntCode(code) && !ParseLong(value, number)) {
            // Some writers put reals where integers belong; the reader takes the integer part.
            if (!ParseReal(value)) {
                return fault("第%1行的整数有误，文件已损坏。", lineNo);
            }
        }
        if (code == 0) {
            ++out.recordCount;
            closeRecord();
            entity = std::string(Trim(value));
            lwCountValid = false;
            lwVertexSeen = false;
            dimBlock.clear();
            dimType = 0;
            if (entity == "EOF") {
                sawEof = true;
                out.pairs += "0\nEOF\n";
                ++out.pairCount;
                break;
            }
        } else if (IsCountCode(entity, code) && (number > kMaxEntityCount || number < -kMaxEntityCount)) {
            return fault("第%1行的数目超出范围，文件已损坏。", lineNo);
        }
        if (entity == "LWPOLYLINE") {
            // The reader indexes its vertex buffer from the count and the first vertex; a vertex
            // group without both would land outside it, so such a group is left out.
            if (code == 90) {
                lwCountValid = number > 0;
                lwVertexSeen = false;
            } else if (code == 10 || code == 20 || code == 30 || code == 42) {
                if (code == 10 && lwCountValid)
                    lwVertexSeen = true;
                if (!lwCountValid || !lwVertexSeen)
                    continue;
            }
        }
        // Comments carry nothing to draw, and the reader parses some of them as its own version
        // text, which a short one breaks; they are left out.
        if (code == 999)
            continue;
        if (entity == "DIMENSION") {
            if (code == 2)
                dimBlock = std::string(Trim(value));
            else if (code == 70)
                dimType = number;
        }
        out.pairs += std::to_string(code);
        out.pairs += '\n';
        out.pairs.append(value.data(), value.size());
        out.pairs += '\n';
        ++out.pairCount;
    }
    if (!sawEof) {
        error = platform::UserText("文件在 EOF 记录之前结束，文件不完整。");
        return false;
    }
    return true;
}

} // namespace cadimage

#include "platform/cad/DxfScan.h"

#include "platform/base/Numbers.h"
#include "platform/base/TextLines.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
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

// A group code line, most often a few digits after blanks, read without the general parse.
bool ParseCode(std::string_view s, long& v)
{
    std::size_t at = 0;
    while (at < s.size() && s[at] == ' ')
        ++at;
    if (at == s.size() || s.size() - at > 4)
        return ParseLong(s, v);
    long code = 0;
    for (; at < s.size(); ++at) {
        if (s[at] < '0' || s[at] > '9')
            return ParseLong(s, v);
        code = code * 10 + (s[at] - '0');
    }
    v = code;
    return true;
}

bool ParseReal(std::string_view s, double& v)
{
    s = Trim(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    return !s.empty() && WholeNumber(s, v) && std::isfinite(v);
}

// The integer the reader takes from a real written where an integer belongs: the digits at its
// front, as strtol reads them ("2.5" is 2, "1e6" is 1).
long LeadingInteger(std::string_view s)
{
    constexpr long long kLarge = 1000000000000000;  // past every bound, and far from overflow
    return static_cast<long>(std::clamp(platform::CAtol(s), -kLarge, kLarge));
}

// The records whose groups the scan looks into.
enum class Record { Other, Arc, Ellipse, Hatch, LwPolyline, Spline, Leader, Dimension, Eof };

// The records the reader turns into one shape each.
bool MakesOneShape(std::string_view type)
{
    static constexpr std::string_view kinds[] = {
        "LINE", "ARC",   "CIRCLE", "ELLIPSE", "POINT",  "SPLINE", "LWPOLYLINE", "POLYLINE",  "TEXT",
        "MTEXT", "INSERT", "SOLID", "TRACE",  "3DFACE", "HATCH",  "DIMENSION",  "LEADER",
    };
    return std::find(std::begin(kinds), std::end(kinds), type) != std::end(kinds);
}

Record RecordOf(std::string_view type)
{
    static constexpr std::pair<std::string_view, Record> kinds[] = {
        {"ARC", Record::Arc},       {"ELLIPSE", Record::Ellipse}, {"HATCH", Record::Hatch},
        {"LWPOLYLINE", Record::LwPolyline}, {"SPLINE", Record::Spline},   {"LEADER", Record::Leader},
        {"DIMENSION", Record::Dimension},   {"EOF", Record::Eof},
    };
    for (const auto& [name, kind] : kinds)
        if (type == name)
            return kind;
    return Record::Other;
}

// The largest magnitude an angle of an arc-like entity may have, 0 for a value that is no such
// angle: arcs and hatch edges give degrees, ellipses their parameters in radians.
double AngleBound(Record record, long code)
{
    if ((record == Record::Arc || record == Record::Hatch) && (code == 50 || code == 51))
        return kMaxArcDegrees;
    if (record == Record::Ellipse && (code == 41 || code == 42))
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
bool IsCountCode(Record record, long code)
{
    switch (record) {
    case Record::LwPolyline:
        return code == 90;
    case Record::Spline:
        return code == 72 || code == 73 || code == 74;
    case Record::Leader:
        return code == 76;
    case Record::Hatch:
        return code == 91 || code == 92 || code == 93 || code == 95 || code == 96 || code == 97;
    default:
        return false;
    }
}

// The group of each item a count announces, for the counts the reader allocates its buffers by and
// hands on that many items whatever followed; 0 for none.
long ItemCodeOf(Record record, long countCode)
{
    switch (record) {
    case Record::LwPolyline:
        return countCode == 90 ? 10 : 0;
    case Record::Spline:
        return countCode == 72 ? 40 : countCode == 73 ? 10 : countCode == 74 ? 11 : 0;
    case Record::Leader:
        return countCode == 76 ? 10 : 0;
    default:
        return 0;
    }
}

// A count in the copy and the items seen after it. A count larger than its items is cut to them
// in place: the number is written again in the width of the one it replaces, blanks before it.
struct Announced {
    long itemCode = 0;
    std::size_t at = 0;      // where its value stands in the copy
    std::size_t width = 0;
    long count = 0;
    long items = 0;

    long Settle(std::string& pairs) const
    {
        if (items >= count)
            return count;
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, items);
        const std::size_t n = static_cast<std::size_t>(r.ptr - digits);
        std::fill_n(pairs.begin() + static_cast<long>(at), width - n, ' ');
        std::copy(digits, r.ptr, pairs.begin() + static_cast<long>(at + width - n));
        return items;
    }
};

// Where the scan puts the pairs it keeps: a string of their own, or the file's own bytes from their
// start, over lines already read. A kept pair is never longer than the lines it comes from but for
// a value turned into an aside mark, so what is written in place stays behind what is still to be
// read; a pair that would reach it moves the pairs written so far to a string of their own first.
class PairWriter {
public:
    // Appends to `pairs`.
    explicit PairWriter(std::string& pairs) : target_(&pairs) {}
    // Writes over `file` from its start; the lines left to read begin `unread` bytes past `start`.
    PairWriter(std::string& file, std::size_t start, const std::size_t& unread)
        : target_(&file), start_(start), unread_(&unread)
    {
    }

    void Put(std::string_view text)
    {
        if (unread_ && size_ + text.size() > std::min(start_ + *unread_, target_->size()))
            MoveOut();
        if (unread_)
            std::memmove(target_->data() + size_, text.data(), text.size());
        else
            target_->append(text);
        size_ += text.size();
    }
    void Put(char c) { Put(std::string_view(&c, 1)); }
    // Writes "code\nvalue\n", `code` not from the file's bytes; gives where the value stands.
    std::size_t PutPair(std::string_view code, std::string_view value)
    {
        const std::size_t length = code.size() + value.size() + 2;
        if (unread_ && size_ + length > std::min(start_ + *unread_, target_->size()))
            MoveOut();
        const std::size_t valueAt = size_ + code.size() + 1;
        if (unread_) {
            char* out = target_->data() + size_;
            std::memcpy(out, code.data(), code.size());
            out[code.size()] = '\n';
            std::memmove(out + code.size() + 1, value.data(), value.size());
            out[length - 1] = '\n';
        } else {
            target_->append(code).append(1, '\n').append(value).append(1, '\n');
        }
        size_ += length;
        return valueAt;
    }
    // The pairs written, which may be changed in place.
    std::string& Text() { return *target_; }
    // The pairs written, which the writer lets go.
    std::string Take()
    {
        target_->resize(size_);
        return std::move(*target_);
    }

private:
    void MoveOut()
    {
        own_.reserve(target_->size() + 2);
        own_.assign(target_->data(), size_);
        target_ = &own_;
        unread_ = nullptr;
    }

    std::string* target_;
    std::size_t start_ = 0;
    const std::size_t* unread_ = nullptr;   // null once the pairs have a string of their own
    std::size_t size_ = 0;
    std::string own_;
};

// Where the line starting at `from` ends: at its first CR or LF, or at the end of the bytes. Each
// byte is looked at once, a block of sixteen at a time: a DXF's lines are short, so the search
// starts afresh at each line rather than keeping marks, and a file of any line end costs what one
// of LF alone does.
std::size_t LineEnd(std::string_view bytes, std::size_t from)
{
    using Block = platform::ByteBlock<platform::ScanWidth::Bytes16>;
    const Block cr = Block::Repeated('\r'), lf = Block::Repeated('\n');
    std::size_t at = from;
    for (; bytes.size() - at >= Block::Size; at += Block::Size) {
        const Block block = Block::Load(bytes.data() + at);
        if (const std::uint32_t ends = ((block == cr) | (block == lf)).Mask(); ends != 0)
            return at + static_cast<std::size_t>(std::countr_zero(ends));
    }
    for (; at < bytes.size(); ++at)
        if (bytes[at] == '\r' || bytes[at] == '\n')
            return at;
    return bytes.size();
}

} // namespace

std::size_t ScannedDxf::Bytes() const
{
    std::size_t bytes = pairs.capacity();
    for (const auto* values : {&asideValues, &dimensionBlocks}) {
        bytes += values->capacity() * sizeof(std::string);
        for (const std::string& v : *values)
            bytes += v.capacity();
    }
    return bytes;
}

// The integer of a plain decimal's digits and the power of ten it is divided by are both exact in a
// double, and the division rounds their quotient as from_chars rounds the text.
bool WholeNumber(std::string_view text, double& number)
{
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr std::size_t kMostDigits = 15;
    const bool negative = !text.empty() && text.front() == '-';
    std::size_t at = negative ? 1 : 0;
    // Past fifteen digits the integer may wrap, and from_chars reads the text.
    std::uint64_t digits = 0;
    const auto readDigits = [&] {
        const std::size_t from = at;
        for (; at < text.size() && static_cast<unsigned char>(text[at] - '0') < 10; ++at)
            digits = digits * 10 + static_cast<std::uint64_t>(text[at] - '0');
        return at - from;
    };
    const std::size_t before = readDigits();
    std::size_t after = 0;
    const bool point = at < text.size() && text[at] == '.';
    if (point) {
        ++at;
        after = readDigits();
    }
    if (at == text.size() && before > 0 && (!point || after > 0) && before + after <= kMostDigits) {
        const double quotient = static_cast<double>(digits) / kTens[after];
        number = negative ? -quotient : quotient;
        return true;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    return ec == std::errc() && end == text.data() + text.size();
}

double CheckedReal(std::string_view value)
{
    double real = 0;
    return ParseReal(value, real) ? real : 0;
}

long CheckedInteger(std::string_view value)
{
    long number = 0;
    return ParseLong(value, number) ? number : LeadingInteger(value);
}

const std::string& WholeValue(const ScannedDxf& scanned, const std::string& value)
{
    if (value.size() < 2 || value.front() != kAsideMark)
        return value;
    std::size_t index = 0;
    const auto [p, ec] = std::from_chars(value.data() + 1, value.data() + value.size(), index);
    if (ec != std::errc() || p != value.data() + value.size() || index >= scanned.asideValues.size())
        return value;
    return scanned.asideValues[index];
}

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
    const std::size_t eol = s.find_first_of("\r\n");
    long code = 0;
    if (eol != std::string_view::npos && eol < 16 && ParseLong(s.substr(0, eol), code))
        return FileKind::AsciiDxf;
    return FileKind::Unknown;
}

namespace {

// The scan of `bytes`, whose pairs go to `pairs`; `pos` is where in `bytes` the lines left to read
// begin.
bool Scan(std::string_view bytes, std::size_t& pos, PairWriter& pairs, ScannedDxf& out, platform::UserText& error,
          const std::atomic<bool>* stop)
{
    std::size_t lineNo = 0;
    // A fault on a line of the file: what is wrong there, and the line.
    auto fault = [&](const char* what, std::size_t line) {
        error = platform::UserText(what).Arg(static_cast<long long>(line));
        return false;
    };
    auto nextLine = [&](std::string_view& line) {
        if (pos >= bytes.size())
            return false;
        const std::size_t end = LineEnd(bytes, pos);
        line = bytes.substr(pos, end - pos);
        pos = end == bytes.size() ? end : end + platform::LineEndLength(platform::MemoryBytes(bytes), end);
        ++lineNo;
        return true;
    };

    Record record = Record::Other; // the type of the record being read
    std::size_t recordPairs = 0;   // its pairs kept so far
    bool lwCountValid = false;     // LWPOLYLINE: a positive vertex count was read
    bool lwVertexSeen = false;     // LWPOLYLINE: a vertex has begun since the count
    std::string dimBlock;
    long dimType = 0;
    Announced announced[3];        // the counts of the record that the reader allocates by
    std::size_t announcedCount = 0;
    bool sectionNamed = false;     // a SECTION record whose name (group 2) has not come yet
    bool inEntities = false;       // in the ENTITIES section
    bool countedShape = false;     // the record is counted in modelShapeRecords
    auto closeRecord = [&] {
        // The reader reports dimensions of types 0 to 6 only.
        if (record == Record::Dimension && (dimType & 7) != 7)
            out.dimensionBlocks.push_back(dimBlock);
        // What the reader holds for the record's items before it hands them on.
        std::size_t held = record == Record::Hatch ? recordPairs * kReaderBytesPerHatchPair : 0;
        for (std::size_t i = 0; i < announcedCount; ++i)
            held += static_cast<std::size_t>(std::max(0L, announced[i].Settle(pairs.Text()))) * kReaderBytesPerItem;
        out.readerRecordBytes = std::max(out.readerRecordBytes, held);
        announcedCount = 0;
        recordPairs = 0;
    };

    std::string_view codeLine;
    std::string_view value;
    std::string rewritten;
    bool sawEof = false;
    while (nextLine(codeLine)) {
        long code = 0;
        if (!ParseCode(codeLine, code) || code < 0 || code > 1071) {
            return fault("第%1行的组码有误，文件已损坏。", lineNo);
        }
        if (!nextLine(value)) {
            return fault("文件在第%1行中断，缺少该行的值，文件不完整。", lineNo + 1);
        }
        if (value.find('\0') != std::string_view::npos) {
            return fault("第%1行的值含有空字符，文件已损坏。", lineNo);
        }
        // Comments carry nothing to draw, and the reader parses some of them as its own version
        // text, which a short one breaks; they are left out, however long.
        if (code == 999)
            continue;
        double real = 0;
        if (IsRealCode(code) && !ParseReal(value, real)) {
            return fault("第%1行的数字有误，文件已损坏。", lineNo);
        }
        if (const double bound = AngleBound(record, code); bound > 0 && std::fabs(real) > bound) {
            return fault("第%1行的角度超出范围，文件已损坏。", lineNo);
        }
        long number = 0;
        const bool isInt = IsIntCode(code);
        const bool wholeInt = isInt && ParseLong(value, number);
        if (isInt && !wholeInt) {
            // Some writers put reals where integers belong; the reader takes the digits before the
            // point.
            if (!ParseReal(value, real)) {
                return fault("第%1行的整数有误，文件已损坏。", lineNo);
            }
            number = LeadingInteger(value);
        }
        if (code == 0) {
            if (stop && stop->load(std::memory_order_relaxed)) {
                error = platform::UserText();
                return false;
            }
            ++out.recordCount;
            closeRecord();
            const std::string_view type = Trim(value);
            record = RecordOf(type);
            sectionNamed = type == "SECTION";
            if (type == "ENDSEC")
                inEntities = false;
            countedShape = inEntities && MakesOneShape(type);
            if (countedShape)
                ++out.modelShapeRecords;
            lwCountValid = false;
            lwVertexSeen = false;
            dimBlock.clear();
            dimType = 0;
            if (record == Record::Eof) {
                sawEof = true;
                pairs.Put("0\nEOF\n");
                ++out.pairCount;
                break;
            }
        } else if (IsCountCode(record, code) && (number > kMaxEntityCount || number < -kMaxEntityCount)) {
            return fault("第%1行的数目超出范围，文件已损坏。", lineNo);
        } else if (code == 2 && sectionNamed) {
            inEntities = Trim(value) == "ENTITIES";
            sectionNamed = false;
        } else if (code == 67 && countedShape && number != 0) {
            // In paper space: not in the drawing's own list.
            --out.modelShapeRecords;
            countedShape = false;
        }
        if (record == Record::LwPolyline) {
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
        if (record == Record::Dimension) {
            if (code == 2)
                dimBlock = std::string(Trim(value));
            else if (code == 70)
                dimType = number;
        }
        // A value longer than the reader's line: a number is handed on as its shortest text (an
        // integer as the integer the reader takes), any other value aside. A value that starts
        // like a mark goes aside too, so a mark is never a value of the file.
        std::string_view kept = value;
        const long itemCode = ItemCodeOf(record, code);
        if (itemCode != 0 && !wholeInt) {
            // A count is cut in place to the items that follow: it stands as the plain integer the
            // reader takes, whose digits any smaller count fits in.
            char digits[32];
            const auto r = std::to_chars(digits, digits + sizeof digits, number);
            rewritten.assign(digits, r.ptr);
            kept = rewritten;
        } else if (value.size() > kReaderLineRoom || (!value.empty() && value.front() == kAsideMark)) {
            char digits[32];
            if (IsRealCode(code) || isInt) {
                const auto r = IsRealCode(code) ? std::to_chars(digits, digits + sizeof digits, real)
                                                : std::to_chars(digits, digits + sizeof digits, number);
                rewritten.assign(digits, r.ptr);
            } else {
                rewritten = kAsideMark + std::to_string(out.asideValues.size());
                out.asideValues.emplace_back(value);
            }
            kept = rewritten;
        }
        char codeText[24];
        const std::size_t valueAt = pairs.PutPair(
            std::string_view(codeText, static_cast<std::size_t>(std::to_chars(codeText, codeText + sizeof codeText, code).ptr - codeText)),
            kept);
        if (itemCode != 0) {
            // A count given again replaces the one before.
            std::size_t i = 0;
            while (i < announcedCount && announced[i].itemCode != itemCode)
                ++i;
            if (i == announcedCount && announcedCount < std::size(announced))
                ++announcedCount;
            if (i < announcedCount)
                announced[i] = Announced{itemCode, valueAt, kept.size(), number, 0};
        } else {
            for (std::size_t i = 0; i < announcedCount; ++i)
                if (announced[i].itemCode == code)
                    ++announced[i].items;
        }
        ++out.pairCount;
        ++recordPairs;
    }
    if (!sawEof) {
        error = platform::UserText("文件在 EOF 记录之前结束，文件不完整。");
        return false;
    }
    return true;
}

} // namespace

bool ScanAsciiDxf(std::string_view bytes, ScannedDxf& out, platform::UserText& error,
                  const std::atomic<bool>* stop)
{
    out = ScannedDxf{};
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    // Kept pairs are never longer than the lines they come from, and one line end more: the copy
    // grows once.
    std::string copy;
    copy.reserve(bytes.size() + 2);
    PairWriter pairs(copy);
    std::size_t pos = 0;
    const bool scanned = Scan(bytes, pos, pairs, out, error, stop);
    out.pairs = pairs.Take();
    return scanned;
}

bool ScanAsciiDxf(std::string&& bytes, ScannedDxf& out, platform::UserText& error, const std::atomic<bool>* stop)
{
    out = ScannedDxf{};
    std::string file = std::move(bytes);
    std::string_view lines = file;
    if (lines.substr(0, 3) == "\xEF\xBB\xBF")
        lines.remove_prefix(3);
    std::size_t pos = 0;
    PairWriter pairs(file, file.size() - lines.size(), pos);
    const bool scanned = Scan(lines, pos, pairs, out, error, stop);
    out.pairs = pairs.Take();
    return scanned;
}

} // namespace cadimage

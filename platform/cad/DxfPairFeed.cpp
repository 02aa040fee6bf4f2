#include "platform/cad/DxfPairFeed.h"

#include "platform/cad/DxfScan.h"

#include <dl_creationinterface.h>
#include <dl_dxf.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <istream>
#include <locale>
#include <new>
#include <sstream>
#include <streambuf>

namespace cadimage {

namespace {

// The group code dxflib takes from a code line: strtol over the line, as its reader does.
int ReaderCode(std::string_view line)
{
    if (!line.empty() && line.size() <= 4 && std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int code = 0;
        for (const char c : line)
            code = code * 10 + (c - '0');
        return code;
    }
    return static_cast<int>(std::strtol(std::string(line).c_str(), nullptr, 10));
}

// Whether dxflib's reader would take the value line as it stands: it fits the reader's line, holds
// no NUL (where the reader's copy would end) and has nothing at its ends the reader strips.
bool ReadAsItStands(std::string_view value)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    return value.size() + 2 < DL_DXF_MAXLINE && value.find('\0') == std::string_view::npos &&
           (value.empty() || (!blank(value.front()) && !blank(value.back())));
}

// The records of which dxflib stores every group for the report it makes once the record ends,
// keeping no text of its own: a record of another type, or of an unusual spelling, goes through
// the stream whole.
bool StoredOnly(std::string_view type)
{
    static constexpr std::string_view kTypes[] = {
        "LINE",   "POINT",  "ARC",       "CIRCLE",   "ELLIPSE", "INSERT", "TEXT",  "ATTRIB", "SOLID",
        "TRACE",  "3DFACE", "DIMENSION", "POLYLINE", "VERTEX",  "SEQEND", "XLINE", "RAY",    "LAYER",
        "STYLE",  "BLOCK",  "ENDBLK",    "SECTION",  "ENDSEC",  "TABLE",  "ENDTAB",
    };
    for (std::string_view t : kTypes)
        if (type == t)
            return true;
    return false;
}

// Groups dxflib stores without a look at its own copy of the pair: neither a record's start (0 and
// 9), nor a comment, nor extended data, which it reports as it reads.
bool StoredGroup(int code) { return code > 0 && code != 9 && code < 999; }

// The text dxflib reads as a pair's value: its reader takes at most a line's room of it, up to a
// NUL, without blanks at its ends; after a code line longer than its room it reads no value.
std::string_view DxflibValue(std::string_view codeLine, std::string_view value)
{
    if (codeLine.size() >= DL_DXF_MAXLINE)
        return {};
    value = value.substr(0, std::min<std::size_t>(value.size(), DL_DXF_MAXLINE - 1));
    value = value.substr(0, value.find('\0'));
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    return value;
}

// The place of a LINE's x and y coordinates among those kept for it, -1 for another group.
int LineCoordinateIndex(int code)
{
    switch (code) {
    case 10: return 0;
    case 20: return 1;
    case 11: return 2;
    case 21: return 3;
    default: return -1;
    }
}

} // namespace

std::optional<double> PlainDxfReal(std::string_view value)
{
    // from_chars refuses what strtod alone reads (blanks before, a plus sign, hexadecimal), and
    // reads infinities and NaNs, which dxflib's stream does not: their letters are kept out here.
    const auto plain = [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+';
    };
    if (!std::all_of(value.begin(), value.end(), plain))
        return std::nullopt;
    double number = 0;
    if (!WholeNumber(value, number))
        return std::nullopt;
    return number;
}

// dxflib's reader, made in zeroed memory. Its constructor leaves unset the version of dxflib that
// wrote the file, which only a comment naming it sets (and comments never reach the reader), yet
// MTEXT rotations are read by it: left as it was, whatever the memory held decided whether a
// rotation is taken in degrees. Zero is no version, and the file's degrees stand.
class DxfPairFeed::ZeroedReader {
public:
    ZeroedReader() : dxf_(new (storage_.data()) DL_Dxf) {}
    ~ZeroedReader() { dxf_->~DL_Dxf(); }
    ZeroedReader(const ZeroedReader&) = delete;
    ZeroedReader& operator=(const ZeroedReader&) = delete;
    DL_Dxf& operator*() { return *dxf_; }

private:
    alignas(DL_Dxf) std::array<unsigned char, sizeof(DL_Dxf)> storage_{};
    DL_Dxf* dxf_;
};

// A stream that shows dxflib one pair of the checked copy at a time, where it stands.
class DxfPairFeed::PairStream {
public:
    PairStream() : stream_(&buffer_) {}
    std::istream& Show(std::string_view pair)
    {
        buffer_.Show(pair);
        stream_.clear();
        return stream_;
    }

private:
    struct Buffer : std::streambuf {
        // The stream only reads what it is shown.
        void Show(std::string_view text)
        {
            char* begin = const_cast<char*>(text.data());
            setg(begin, begin, begin + text.size());
        }
    };
    Buffer buffer_;
    std::istream stream_;
};

DxfPairFeed::DxfPairFeed()
    : dxf_(std::make_unique<ZeroedReader>()), stream_(std::make_unique<PairStream>()),
      splineItems_(
          [this](std::string_view text) {
              if (numbersAsDxflib_)
                  if (const std::optional<double> number = PlainDxfReal(text))
                      return *number;
              return (**dxf_).toReal(std::string(text));
          },
          [this](std::string_view text) { return (**dxf_).toInt(std::string(text)); })
{
}

DxfPairFeed::~DxfPairFeed() = default;

bool DxfPairFeed::Feed(std::string_view pairs, DL_CreationInterface& target)
{
    target_ = &target;
    // dxflib starts a read as its reader of streams does; a stream of nothing reads no pair.
    std::istringstream nothing;
    if (!(**dxf_).in(nothing, &target))
        return false;
    // dxflib reads numbers in the global locale of the standard library.
    numbersAsDxflib_ = std::locale() == std::locale::classic();
    std::size_t at = 0;
    while (!stopped_ && at < pairs.size()) {
        const std::size_t codeEnd = pairs.find('\n', at);
        const std::size_t valueEnd = codeEnd == std::string_view::npos ? codeEnd : pairs.find('\n', codeEnd + 1);
        if (valueEnd == std::string_view::npos) {
            // What is left is no whole pair: dxflib's reader makes of it what it makes of the end
            // of a file.
            ReadThroughStream(pairs.substr(at), -1, {});
            break;
        }
        const std::string_view pair = pairs.substr(at, valueEnd + 1 - at);
        const int code = ReaderCode(pairs.substr(at, codeEnd - at));
        const std::string_view value = pairs.substr(codeEnd + 1, valueEnd - codeEnd - 1);
        if (splineRecord_ && KeepSplineGroup(pair, pairs.substr(at, codeEnd - at), code, value)) {
            // Kept beside dxflib.
        } else if ((code == 0 || code == 9) && storedRecord_ && ReadAsItStands(value)) {
            // dxflib has read nothing through its stream since the record before started, and
            // reports such a record from what it stored: the next record's start is handed over
            // as it stands too.
            HandOver(code, value);
            StartRecord(code, value);
        } else if (storedRecord_ && StoredGroup(code) && ReadAsItStands(value)) {
            if (!(lineRecord_ && KeepLineCoordinate(code, value)))
                HandOver(code, value);
        } else {
            ReadThroughStream(pair, code, value);
        }
        if (watcher_ && code == 0)
            watchingRecord_ = watcher_->Record(value);
        else if (watcher_ && watchingRecord_)
            watcher_->Pair(code, value);
        at = valueEnd + 1;
    }
    target_ = nullptr;
    return true;
}

void DxfPairFeed::ReadThroughStream(std::string_view pair, int code, std::string_view value)
{
    const bool recordEnds = code == 0 || code == 9 || code < 0;
    if (recordEnds) {
        if (!elevation_.empty())
            (**dxf_).readDxfGroups(stream_->Show(elevation_), target_);
        elevation_ = {};
        splineItems_.StartReports();
    }
    (**dxf_).readDxfGroups(stream_->Show(pair), target_);
    if (recordEnds) {
        StartRecord(code, value);
        return;
    }
    // dxflib keeps this pair's code and text: the record's later pairs follow it through the stream.
    storedRecord_ = false;
    ForgetLineCoordinate(code);
}

// The record before was reported; a new one starts, of the type the pair's value names.
void DxfPairFeed::StartRecord(int code, std::string_view value)
{
    storedRecord_ = code >= 0 && ReadAsItStands(value) && StoredOnly(value);
    lineRecord_ = storedRecord_ && value == "LINE";
    line_.fill(std::nullopt);
    splineRecord_ = code >= 0 && DxflibValue({}, value) == "SPLINE";
}

void DxfPairFeed::HandOver(int code, std::string_view value)
{
    value_.assign(value);
    (**dxf_).processDXFGroup(target_, code, value_);
    ForgetLineCoordinate(code);
}

bool DxfPairFeed::KeepLineCoordinate(int code, std::string_view value)
{
    const int index = LineCoordinateIndex(code);
    if (index < 0 || !numbersAsDxflib_)
        return false;
    const std::optional<double> number = PlainDxfReal(value);
    if (!number)
        return false;
    line_[static_cast<std::size_t>(index)] = number;
    return true;
}

// dxflib is shown a SPLINE's counts, which make the room it reports, but none of its items. Of
// the z coordinates of its control points it keeps the last as the record's elevation, in the
// record's groups; as items are not shown to it, nothing else of them comes of it.
bool DxfPairFeed::KeepSplineGroup(std::string_view pair, std::string_view codeLine, int code, std::string_view value)
{
    const bool count = DxfSplineItems::CountGroup(code);
    if (!count && !DxfSplineItems::ItemGroup(code))
        return false;
    splineItems_.Take(code, DxflibValue(codeLine, value));
    if (count)
        ReadThroughStream(pair, code, value);
    else if (code == 30)
        elevation_ = pair;
    return true;
}

// A coordinate given to dxflib replaces any kept before it: dxflib keeps the last of a group.
void DxfPairFeed::ForgetLineCoordinate(int code)
{
    if (const int index = LineCoordinateIndex(code); lineRecord_ && index >= 0)
        line_[static_cast<std::size_t>(index)].reset();
}

DL_LineData DxfPairFeed::Line(const DL_LineData& reported) const
{
    DL_LineData line = reported;
    line.x1 = line_[0].value_or(reported.x1);
    line.y1 = line_[1].value_or(reported.y1);
    line.x2 = line_[2].value_or(reported.x2);
    line.y2 = line_[3].value_or(reported.y2);
    return line;
}

} // namespace cadimage

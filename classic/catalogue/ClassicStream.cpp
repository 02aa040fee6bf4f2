/*
 * Implements the catalogue's binary reader and writer, the damaged-file message and the catalogue
 * header. Every read goes through Take, which checks Ok() first, so nothing is consumed after Fail
 * has run. Count and Text also check a declared size against the bytes left before allocating or
 * slicing anything. The writer mirrors each read: texts are converted from UTF-8 to code page 936
 * and length-prefixed, and lists are a count followed by the items. A text or count beyond int32
 * throws rather than being written.
 */
#include "classic/catalogue/ClassicStream.h"

#include "classic/catalogue/ClassicConstants.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace classic {

bool ClassicReader::Take(void* out, std::size_t n)
{
    if (!Ok())
        return false;
    if (!in_.ReadBytes(out, n)) {
        // The byte named is Position() plus Remaining(), the point where the data ran out, not
        // where the record began.
        Fail(platform::UserText("文件在第%1字节处结束，记录不完整")
                 .Arg(static_cast<long long>(in_.Position() + in_.Remaining())));
        return false;
    }
    return true;
}

void ClassicReader::Fail(platform::UserText why)
{
    // Only the first failure is kept, so the message names where reading first went wrong.
    if (failed_)
        return;
    failed_ = true;
    // A reason with an empty key is replaced by a general one, so Error() always has text after a
    // failure.
    error_ = why.Key().empty() ? platform::UserText("已损坏") : std::move(why);
}

std::int32_t ClassicReader::Int()
{
    std::int32_t v = 0;
    // A failed read gives 0, which Count and Text treat as an empty list or text.
    return Take(&v, 4) ? v : 0;
}

double ClassicReader::Double()
{
    double v = 0;
    return Take(&v, 8) ? v : 0.0;
}

std::uint8_t ClassicReader::Byte()
{
    std::uint8_t v = 0;
    return Take(&v, 1) ? v : 0;
}

bool ClassicReader::Flag() { return Byte() != 0; }

std::string ClassicReader::Text()
{
    const std::int32_t len = Int();
    // An earlier failure, or a length of 0 or below, gives the empty text without reading further.
    // A negative length is not itself a failure.
    if (!Ok() || len <= 0)
        return {};
    const std::size_t at = in_.Position();
    std::string_view raw;
    // This fails when len exceeds the bytes left. For example, a length of 50 with 20 bytes left
    // fails here.
    if (!in_.ReadView(raw, static_cast<std::size_t>(len))) {
        Fail(platform::UserText("第%2字节处%1字节长的文字超出了剩余的字节")
                 .Arg(static_cast<long long>(len))
                 .Arg(static_cast<long long>(at)));
        return {};
    }
    // Bytes after the first NUL are dropped but were still consumed, so the next read starts after
    // the full declared length.
    const std::size_t nul = raw.find('\0');
    if (nul != std::string_view::npos)
        raw = raw.substr(0, nul);
    return platform::Cp936ToUtf8(raw);
}

void ClassicReader::Doubles(std::span<double> out)
{
    // On failure the whole block is set to 0.
    if (!Take(out.data(), out.size_bytes()))
        std::fill(out.begin(), out.end(), 0.0);
}

void ClassicReader::Ints(std::span<std::int32_t> out)
{
    if (!Take(out.data(), out.size_bytes()))
        std::fill(out.begin(), out.end(), 0);
}

void ClassicReader::Raw(void* out, std::size_t n)
{
    if (!Take(out, n))
        std::memset(out, 0, n);
}

int ClassicReader::Count(std::size_t minItemBytes)
{
    const std::size_t at = in_.Position();
    const std::int32_t n = Int();
    if (!Ok() || n <= 0)
        return 0;
    // A minItemBytes of 0 is treated as 1, which keeps the division defined.
    const std::size_t perItem = minItemBytes == 0 ? 1 : minItemBytes;
    // Dividing rather than multiplying cannot overflow. For example, n = 1000 with 8-byte items
    // and 7999 bytes left gives 7999 / 8 = 999 < 1000, so the read fails.
    if (static_cast<std::size_t>(n) > in_.Remaining() / perItem) {
        Fail(platform::UserText("第%2字节处的数目%1超出了剩余的字节")
                 .Arg(static_cast<long long>(n))
                 .Arg(static_cast<long long>(at)));
        return 0;
    }
    return n;
}

std::vector<double> ClassicReader::DoubleList()
{
    // A count the doubles cannot fit fails inside Count and yields 0, so a damaged count sizes
    // nothing.
    std::vector<double> values(static_cast<std::size_t>(Count(8)));
    Doubles(values);
    return values;
}

std::vector<std::string> ClassicReader::TextList()
{
    const int n = Count(4);
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(n));
    // The loop stops at the first failure, so only the texts read before it are returned.
    for (int i = 0; i < n && Ok(); ++i)
        texts.push_back(Text());
    return texts;
}

// A NUL is handled as NulInFileTexts says, since the reader would end the text there.
void ClassicWriter::Text(std::string_view utf8) { Cp936Text(platform::Utf8ToCp936(utf8, NulInFileTexts)); }

void ClassicWriter::Cp936Text(std::string_view bytes)
{
    // A length beyond int32 could not be stored in the prefix, so this throws before anything is
    // written.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw platform::Exception("a text too long for a catalogue file");
    out_.WritePrefixedRaw(bytes);
}

void ClassicWriter::Doubles(std::span<const double> values) { out_.WriteBytes(values.data(), values.size_bytes()); }

void ClassicWriter::Ints(std::span<const std::int32_t> values) { out_.WriteBytes(values.data(), values.size_bytes()); }

void ClassicWriter::Count(std::size_t n)
{
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw platform::Exception("a list too long for a catalogue file");
    out_.WriteInt32(static_cast<std::int32_t>(n));
}

void ClassicWriter::DoubleList(std::span<const double> values)
{
    Count(values.size());
    Doubles(values);
}

void ClassicWriter::TextList(std::span<const std::string> texts)
{
    Count(texts.size());
    for (const std::string& t : texts)
        Text(t);
}

void ReportDamagedFile(const std::string& path, const platform::UserText& reason, const std::string& group)
{
    // The message, the path and the reason each take their own line. All texts are translated
    // through LgText in the given group.
    platform::MessageBox(LgText(group, DamagedFileMessage) + "\n" + path + "\n" + LgText(group, reason),
                         LgText(group, platform::CaptionError), platform::MB_OK | platform::MB_ICONERROR);
}

platform::UserText ChangedWhileReadReason()
{
    return platform::UserText("文件在读取时被改动");
}

void WriteCatalogueHeader(ClassicWriter& out, int version)
{
    // The tag goes out as a length-prefixed text, followed by the version as an int32.
    out.Text(CatalogueTag);
    out.Int(version);
}

} // namespace classic

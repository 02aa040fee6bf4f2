#pragma once
// The lines of a text, as the platform's string list loads them: what the programs' lists, INI files
// and Renovo's "config.txt" are read as.
//
// A line ends at CR CR LF, CR LF, LF CR, or a CR or LF alone, the longest of them that stands there:
// a file saved with LF CR, or converted twice into CR CR LF, ends each line once, with no empty line
// between two; two ends in a row (LF LF, CR LF CR LF, CR CR LF CR CR LF) still leave an empty line
// between them. A last line without an end counts when it is not empty.
#include "platform/base/ByteScan.h"

#include <concepts>
#include <cstddef>
#include <string_view>

namespace platform {

// How many bytes the line end that starts at `at` takes; the byte there is CR or LF.
template <class Source>
std::size_t LineEndLength(const Source& source, std::size_t at)
{
    const std::size_t left = source.Size() - at;
    const char first = source.At(at);
    const char second = left > 1 ? source.At(at + 1) : '\0';
    if (first == '\n')
        return second == '\r' ? 2 : 1;
    if (second == '\n')
        return 2;
    return second == '\r' && left > 2 && source.At(at + 2) == '\n' ? 3 : 1;
}

// The lines of a text one after another; each byte is read once, whatever the line ends and however
// long a line.
template <class Source = MemoryBytes>
class TextLines {
public:
    explicit TextLines(std::string_view text)
        requires std::same_as<Source, MemoryBytes>
        : TextLines(MemoryBytes(text))
    {
    }
    explicit TextLines(const Source& source)
        requires TextSource<Source>
        : source_(source), ends_(source, "\r\n")
    {
    }

    // False after the last line.
    bool Next(std::string_view& line)
    {
        if (next_ >= source_.Size())
            return false;
        const std::size_t at = ends_.Next();
        if (at == std::string_view::npos) {
            line = source_.View(next_, source_.Size() - next_);
            endAt_ = source_.Size();
            endLength_ = 0;
            next_ = source_.Size();
            return true;
        }
        const std::size_t length = LineEndLength(source_, at);
        // The other bytes of the end are line ends too, the next marks.
        for (std::size_t k = 1; k < length; ++k)
            ends_.Next();
        line = source_.View(next_, at - next_);
        endAt_ = at;
        endLength_ = length;
        next_ = at + length;
        return true;
    }

    // The end of the line given last as the text holds it; empty for a last line without one.
    std::string_view End() const { return source_.View(endAt_, endLength_); }

private:
    Source source_;
    ByteMarks<Source> ends_;
    std::size_t next_ = 0;
    std::size_t endAt_ = 0;
    std::size_t endLength_ = 0;
};

TextLines(std::string_view) -> TextLines<MemoryBytes>;

} // namespace platform

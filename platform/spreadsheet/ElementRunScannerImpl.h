#pragma once
// The members of BasicElementRunScanner (ElementRunScanner.h), for the sources it is built for:
// ElementRunScanner.cpp builds it over memory, a test over a source of its own.
#include "platform/spreadsheet/ElementRunScanner.h"

#include <algorithm>
#include <cstring>

namespace platform::spreadsheet {
namespace element_runs {

constexpr std::size_t npos = std::string::npos;

inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

inline bool EndsName(char c)
{
    return IsBlank(c) || c == '/' || c == '>';
}

// A byte a name may start with, as the parser takes it: a letter, '_', ':' or a byte of a character
// beyond ASCII. After '<' any other starts no markup the parser knows.
inline bool StartsName(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}

// The searches of the text at hand: the first `byte` from `from` on, the last one before `below` and
// not before `lowest`, the first `sequence` from `from` on; npos for none. Any source is read a byte
// at a time up to what is found, each byte once; where the text is in memory the library's searches
// go through it.
template <class Source>
std::size_t FindByte(const Source& bytes, char byte, std::size_t from)
{
    for (std::size_t i = from; i < bytes.Size(); ++i)
        if (bytes.At(i) == byte) return i;
    return npos;
}

inline std::size_t FindByte(const platform::MemoryBytes& bytes, char byte, std::size_t from)
{
    return bytes.View(0, bytes.Size()).find(byte, from);
}

template <class Source>
std::size_t FindLastByte(const Source& bytes, char byte, std::size_t lowest, std::size_t below)
{
    for (std::size_t i = below; i > lowest;)
        if (bytes.At(--i) == byte) return i;
    return npos;
}

inline std::size_t FindLastByte(const platform::MemoryBytes& bytes, char byte, std::size_t lowest, std::size_t below)
{
    if (below <= lowest) return npos;
    const char* const text = bytes.View(0, bytes.Size()).data();
    const void* found = memrchr(text + lowest, byte, below - lowest);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text) : npos;
}

// The sequences searched for close markup, none longer than a few bytes, each byte read once: how
// much of the sequence the bytes read last hold is followed as they come.
template <class Source>
std::size_t FindSequence(const Source& bytes, std::string_view sequence, std::size_t from)
{
    std::size_t held = 0;
    for (std::size_t i = from; i < bytes.Size(); ++i) {
        const char c = bytes.At(i);
        // The longest start of the sequence that ends with c, after the `held` bytes of it.
        for (;;) {
            if (c == sequence[held]) {
                if (++held == sequence.size()) return i + 1 - held;
                break;
            }
            if (held == 0) break;
            // The sequence's own bytes tell where a shorter start of it could end.
            std::size_t shorter = held - 1;
            while (shorter > 0 && sequence.substr(0, shorter) != sequence.substr(held - shorter, shorter)) --shorter;
            held = shorter;
        }
    }
    return npos;
}

inline std::size_t FindSequence(const platform::MemoryBytes& bytes, std::string_view sequence, std::size_t from)
{
    return bytes.View(0, bytes.Size()).find(sequence, from);
}

// Where SkipTags stopped, and how many elements named as items are open there.
struct SkippedTags {
    std::size_t stop;
    int itemDepth;
};

// Goes through the tags inside an item from `p` on, a byte at a time: the markup of a row's cells
// lies a few bytes apart. Text holds no '<', so each one starts markup, and only the tags of elements
// named as items change where the item ends. Stops just past the end tag that closes the item
// (itemDepth 0 then), or at the '<' of markup that is no tag or that does not end before `end`. What
// the parser refuses inside an item is passed over as best it can be: the run that holds it is
// refused.
template <class Source>
SkippedTags SkipTags(const Source& bytes, std::size_t p, const std::size_t end, std::string_view item, int itemDepth)
{
    for (;;) {
        while (p < end && bytes.At(p) != '<') ++p;
        if (end - p < 2) return {p, itemDepth};
        const char second = bytes.At(p + 1);
        if (second == '!' || second == '?') return {p, itemDepth};
        const bool endTag = second == '/';
        const std::size_t name = p + (endTag ? 2 : 1);
        std::size_t q = name;
        while (q < end && !EndsName(bytes.At(q))) ++q;
        if (q == end) return {p, itemDepth};
        const std::size_t length = q - name;
        const bool named = length >= item.size() && bytes.View(q - item.size(), item.size()) == item
                           && (length == item.size() || bytes.At(q - item.size() - 1) == ':');
        if (endTag && !named) {
            p = q;  // what is left of the tag holds no '<'
            continue;
        }
        // The tag ends at the first '>' outside the quotes of an attribute's value. Attributes are
        // gone through as they are written, a name, '=' and a quoted value, so that each byte is
        // looked at for the one byte that ends its part.
        for (;;) {
            char c = 0;
            while (q < end && (c = bytes.At(q)) != '>' && c != '=') ++q;
            if (q == end || c == '>') break;
            ++q;
            while (q < end && IsBlank(c = bytes.At(q))) ++q;
            if (q == end) break;
            const char quote = c;
            ++q;
            if (quote != '"' && quote != '\'') continue;  // no value: the parser refuses the tag
            while (q < end && bytes.At(q) != quote) ++q;
            if (q == end) break;
            ++q;
        }
        if (q == end) return {p, itemDepth};
        if (named && endTag && --itemDepth == 0) return {q + 1, 0};
        if (named && !endTag && bytes.At(q - 1) != '/') ++itemDepth;
        p = q + 1;
    }
}

inline std::string_view LocalName(std::string_view name)
{
    const std::size_t colon = name.rfind(':');
    return colon == npos ? name : name.substr(colon + 1);
}

// Keeps in `first` the earlier of it and `at`.
inline void KeepEarlier(std::optional<std::uint64_t>& first, std::uint64_t at)
{
    if (!first || at < *first) first = at;
}

} // namespace element_runs

template <class Text>
BasicElementRunScanner<Text>::BasicElementRunScanner(XmlTextFeed& feed, std::string container, std::string item, Hold hold,
                                                     Text text)
    : feed_(feed), container_(std::move(container)), item_(std::move(item)), hold_(std::move(hold)), textOf_(std::move(text))
{
}

template <class Text>
std::uint64_t BasicElementRunScanner<Text>::HeldBytes() const
{
    return text_.capacity() + rest_.capacity() + runCost_.TreeBytes() + restCost_.TreeBytes();
}

template <class Text>
std::optional<PartFault> BasicElementRunScanner<Text>::BadReference() const
{
    std::optional<std::uint64_t> first = badReference_;
    if (runCost_.BadReference()) element_runs::KeepEarlier(first, runOffset_ + *runCost_.BadReference());
    if (restCost_.BadReference()) element_runs::KeepEarlier(first, PartOffset(*restCost_.BadReference()));
    if (!first) return std::nullopt;
    return BadReferenceFault(*first);
}

template <class Text>
std::uint64_t BasicElementRunScanner<Text>::PartOffset(std::size_t offset) const
{
    const auto piece = std::upper_bound(restPieces_.begin(), restPieces_.end(), offset,
                                        [](std::size_t at, const auto& start) { return at < start.first; });
    if (piece == restPieces_.begin()) return offset;
    return std::prev(piece)->second + (offset - std::prev(piece)->first);
}

template <class Text>
typename BasicElementRunScanner<Text>::Token BasicElementRunScanner<Text>::Suspend(std::size_t at, std::size_t reached, char quote, std::size_t nameEnd)
{
    if (textEnded_) return {Kind::Unterminated};
    resumeToken_ = at;
    resumeAt_ = reached;
    resumeQuote_ = quote;
    resumeNameEnd_ = nameEnd;
    return {Kind::Incomplete};
}

template <class Text>
typename BasicElementRunScanner<Text>::Token BasicElementRunScanner<Text>::Past(std::size_t at, std::size_t searchFrom, std::string_view close)
{
    const std::size_t from = resumeToken_ == at ? std::max(searchFrom, resumeAt_) : searchFrom;
    const std::size_t found = element_runs::FindSequence(Bytes(), close, from);
    if (found != npos) {
        resumeToken_ = npos;
        return {Kind::Other, {}, found + close.size()};
    }
    // The text at hand may end inside the closing sequence.
    const std::size_t reached = text_.size() >= close.size() ? std::max(from, text_.size() - close.size() + 1) : from;
    return Suspend(at, reached, 0, npos);
}

template <class Text>
typename BasicElementRunScanner<Text>::Token BasicElementRunScanner<Text>::ReadTag(std::size_t at, bool endTag)
{
    const std::size_t nameStart = at + (endTag ? 2 : 1);
    const bool resumed = resumeToken_ == at;
    std::size_t i = resumed ? resumeAt_ : nameStart;
    std::size_t nameEnd = resumed ? resumeNameEnd_ : npos;
    char quote = resumed ? resumeQuote_ : 0;
    const auto bytes = Bytes();
    const std::size_t size = bytes.Size();
    if (nameEnd == npos) {
        while (i < size && !element_runs::EndsName(bytes.At(i))) ++i;
        if (i == size) return Suspend(at, i, 0, npos);
        nameEnd = i;
    }
    // The tag ends at the first '>' outside the quotes of an attribute's value.
    for (; i < size; ++i) {
        const char c = bytes.At(i);
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            resumeToken_ = npos;
            const Kind kind = endTag ? Kind::EndTag : bytes.At(i - 1) == '/' ? Kind::EmptyTag : Kind::StartTag;
            return {kind, element_runs::LocalName(bytes.View(nameStart, nameEnd - nameStart)), i + 1};
        }
    }
    return Suspend(at, i, quote, nameEnd);
}

template <class Text>
typename BasicElementRunScanner<Text>::Token BasicElementRunScanner<Text>::ReadToken(std::size_t at)
{
    const auto bytes = Bytes();
    if (bytes.Size() - at < 2) return {textEnded_ ? Kind::Unknown : Kind::Incomplete};
    const char c = bytes.At(at + 1);
    if (c == '/') return ReadTag(at, true);
    if (element_runs::StartsName(c)) return ReadTag(at, false);
    if (c == '?') return Past(at, at + 2, "?>");
    if (c != '!') return {Kind::Unknown};
    static constexpr std::string_view comment = "<!--", cdata = "<![CDATA[", doctype = "<!DOCTYPE";
    // As far as the longest of them: what the markup is, or whether the text at hand ends inside it.
    const std::string_view markup = bytes.View(at, std::min(bytes.Size() - at, doctype.size()));
    if (markup.starts_with(comment)) return Past(at, at + comment.size(), "-->");
    if (markup.starts_with(cdata)) return Past(at, at + cdata.size(), "]]>");
    if (markup.starts_with(doctype)) return {Kind::DocType};
    const bool mayBecomeOne = comment.starts_with(markup) || cdata.starts_with(markup) || doctype.starts_with(markup);
    return {mayBecomeOne && !textEnded_ ? Kind::Incomplete : Kind::Unknown};
}

template <class Text>
void BasicElementRunScanner<Text>::Track(const Token& tag)
{
    if (tag.kind == Kind::EndTag) {
        if (depth_ == 0) return;  // it closes nothing: the parser refuses it
        if (--depth_ == 1) inContainer_ = false;
        if (depth_ == 0) inRoot_ = false;
        return;
    }
    if (depth_ == 0 && !rootSeen_) {
        rootSeen_ = true;
        inRoot_ = tag.kind == Kind::StartTag;
    } else if (depth_ == 1 && inRoot_ && !containerSeen_ && tag.localName == container_) {
        containerSeen_ = true;
        inContainer_ = tag.kind == Kind::StartTag;
    }
    if (tag.kind == Kind::StartTag) ++depth_;
}

template <class Text>
bool BasicElementRunScanner<Text>::WaitsForText(const Token& token, std::size_t at)
{
    if (token.kind == Kind::Incomplete)
        position_ = at;
    else if (token.kind == Kind::Unterminated)
        position_ = text_.size();
    else
        return false;
    return true;
}

template <class Text>
typename BasicElementRunScanner<Text>::Step BasicElementRunScanner<Text>::ScanItem()
{
    const std::size_t size = text_.size();
    for (std::size_t at = position_;;) {
        if (at != resumeToken_) {
            const element_runs::SkippedTags skipped = element_runs::SkipTags(Bytes(), at, size, item_, itemDepth_);
            at = skipped.stop;
            itemDepth_ = skipped.itemDepth;
            if (itemDepth_ == 0) {
                position_ = at;
                inItem_ = false;
                return Step::ItemEnded;
            }
            if (at + 1 >= size) {
                position_ = at == size || textEnded_ ? size : at;
                return Step::NeedText;
            }
        }
        // Comments, processing instructions, CDATA sections, what is no markup, and a tag the text
        // at hand ends inside, whose place is kept for the next text so that it is gone through once.
        const Token token = ReadToken(at);
        if (WaitsForText(token, at))
            return Step::NeedText;
        switch (token.kind) {
        case Kind::Unknown:
        case Kind::DocType:
            ++at;  // the parser refuses it in the run
            continue;
        case Kind::StartTag:
            if (token.localName == item_) ++itemDepth_;
            break;
        case Kind::EndTag:
            if (token.localName == item_ && --itemDepth_ == 0) {
                position_ = token.end;
                inItem_ = false;
                return Step::ItemEnded;
            }
            break;
        default:
            break;
        }
        at = token.end;
    }
}

template <class Text>
typename BasicElementRunScanner<Text>::Step BasicElementRunScanner<Text>::ScanMarkup()
{
    for (;;) {
        const std::size_t at = element_runs::FindByte(Bytes(), '<', position_);
        if (at == npos) {
            position_ = text_.size();
            return Step::NeedText;
        }
        const Token token = ReadToken(at);
        if (WaitsForText(token, at))
            return Step::NeedText;
        switch (token.kind) {
        case Kind::Other:
            position_ = token.end;
            continue;
        case Kind::DocType:
            if (depth_ == 0) {
                const std::uint64_t declaredAt = textOffset_ + at;
                fault_ = PartFault{declaredAt, [](std::uint64_t byte) {
                                       return UserText("第%1字节有文档类型声明，工作簿的部件中不应有").Arg(static_cast<long long>(byte));
                                   }};
                return Step::Faulted;
            }
            [[fallthrough]];  // inside an element the parser refuses it
        case Kind::Unknown:
            // The parser refuses the part here. A run ends before it; the text from here on goes to
            // the rest as it stands, so that the parser refuses it in its own words.
            if (runStart_ != npos) {
                position_ = runEnd_ = at;
                return Step::RunReady;
            }
            // The parser's words depend on the bytes after the markup's start, and it takes the last
            // byte of a text for its end: the rest holds a few more bytes than it needs, or all.
            if (!textEnded_ && text_.size() - at < StopMargin) {
                position_ = at;
                return Step::NeedText;
            }
            stoppedAt_ = textOffset_ + at;
            textEnded_ = true;
            position_ = text_.size();
            return Step::NeedText;
        default:
            break;
        }
        const bool item = token.kind != Kind::EndTag && depth_ == 2 && inContainer_ && token.localName == item_;
        if (runStart_ != npos && !item) {
            // Any other element ends the run before it.
            position_ = runEnd_ = at;
            return Step::RunReady;
        }
        position_ = token.end;
        if (!item) {
            Track(token);
            continue;
        }
        if (runStart_ == npos) {
            StartRun(at);
            if (GuessRunEnd()) return Step::RunReady;
        }
        if (token.kind == Kind::StartTag) {
            inItem_ = true;
            itemStart_ = at;
            itemDepth_ = 1;
            // A run's first item the text at hand ends inside: its end is guessed once more text is
            // at hand.
            if (WaitsToGuess() || ScanItem() == Step::NeedText) return Step::NeedText;
        }
        if (RunFull()) return Step::RunReady;
    }
}

template <class Text>
bool BasicElementRunScanner<Text>::MayGuess() const
{
    // A guessed run is copied while it is parsed: a text at hand longer than an ordinary piece is
    // gone through instead.
    return textOffset_ + runStart_ >= carefulUntil_ && text_.size() - runStart_ <= 4 * RunBytes;
}

template <class Text>
bool BasicElementRunScanner<Text>::WaitsToGuess() const
{
    return runStart_ != npos && inItem_ && itemStart_ == runStart_ && !textEnded_ && MayGuess();
}

template <class Text>
bool BasicElementRunScanner<Text>::GuessRunEnd()
{
    if (!MayGuess()) return false;
    // The last item that ends in the text at hand after the first item's start tag: an end tag named
    // as an item ("</row>", "</x:row>"), or an empty one ("<sheet .../>"). Its name's last letter is
    // looked for from the end: the markup of cells seldom holds it. What earlier guesses found
    // stands, so that a byte is looked at once however often more text arrives and runs start: no
    // item ends between guessedFrom_ and guessedTo_, but perhaps with the tag openTag_, whose end
    // was still to come.
    const std::uint64_t from = textOffset_ + position_;
    if (from < guessedFrom_ || from > guessedTo_) {
        guessedFrom_ = guessedTo_ = from;
        openTag_.reset();
    }
    if (openTag_ && openTag_->start < from) openTag_.reset();
    const auto lookedTo = static_cast<std::size_t>(guessedTo_ - textOffset_);
    guessedTo_ = textOffset_ + text_.size();
    // A name that ended the text then is looked at again: what follows it was not there.
    const std::size_t lowest = std::max(position_, lookedTo > 0 ? lookedTo - 1 : 0);
    std::optional<OpenTag> open;  // a tag found now that the text at hand ends inside
    const auto bytes = Bytes();
    // An end tag, or an empty start tag, that has reached its '>' at `at` ends an item.
    const auto endsItem = [&bytes](TagEnd end, bool endTag, std::size_t at) {
        return end == TagEnd::Ended && (endTag || bytes.At(at - 1) == '/');
    };
    for (std::size_t below = text_.empty() ? 0 : text_.size() - 1; below > lowest;) {
        const std::size_t letter = element_runs::FindLastByte(bytes, item_.back(), lowest, below);
        if (letter == npos) break;
        below = letter;
        std::size_t tagStart = 0;
        bool endTag = false;
        if (!IsItemName(letter + 1, tagStart, endTag)) continue;
        std::size_t at = letter + 1;
        char quote = 0;
        const TagEnd end = GoToTagEnd(at, quote);
        if (endsItem(end, endTag, at)) return GuessedRunEnd(at + 1, open);
        if (end == TagEnd::Open) open = OpenTag{textOffset_ + tagStart, textOffset_ + at, quote, endTag};
    }
    if (openTag_) {
        // Gone on with from where the text ended.
        auto at = static_cast<std::size_t>(openTag_->reached - textOffset_);
        const TagEnd end = GoToTagEnd(at, openTag_->quote);
        if (endsItem(end, openTag_->endTag, at)) return GuessedRunEnd(at + 1, open);
        openTag_->reached = textOffset_ + at;
        if (end != TagEnd::Open) openTag_.reset();
    }
    if (open) openTag_ = open;
    return false;
}

template <class Text>
bool BasicElementRunScanner<Text>::GuessedRunEnd(std::size_t end, const std::optional<OpenTag>& open)
{
    position_ = runEnd_ = end;
    guessed_ = true;
    guessedFrom_ = textOffset_ + end;
    openTag_ = open;
    return true;
}

template <class Text>
bool BasicElementRunScanner<Text>::IsItemName(std::size_t nameEnd, std::size_t& tagStart, bool& endTag)
{
    const std::string_view item = item_;
    const auto bytes = Bytes();
    if (!element_runs::EndsName(bytes.At(nameEnd)) || nameEnd < position_ + item.size() + 1
        || bytes.View(nameEnd - item.size(), item.size()) != item)
        return false;
    std::size_t name = nameEnd - item.size();  // where the tag's name starts, its prefix included
    char before = bytes.At(name - 1);
    if (before == ':') {
        --name;
        while (name > position_ && !element_runs::EndsName(before = bytes.At(name - 1)) && before != '<') --name;
    }
    endTag = name >= position_ + 2 && before == '/' && bytes.At(name - 2) == '<';
    if (!endTag && (name == position_ || before != '<')) return false;
    tagStart = name - (endTag ? 2 : 1);
    return true;
}

template <class Text>
typename BasicElementRunScanner<Text>::TagEnd BasicElementRunScanner<Text>::GoToTagEnd(std::size_t& at, char& quote)
{
    const auto bytes = Bytes();
    const std::size_t size = bytes.Size();
    char c = 0;
    for (; at < size; ++at) {
        c = bytes.At(at);
        if (c == '<') break;
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '>') {
            break;
        } else if (c == '"' || c == '\'') {
            quote = c;
        }
    }
    if (at == size) return TagEnd::Open;
    return c == '>' ? TagEnd::Ended : TagEnd::Broken;
}

template <class Text>
bool BasicElementRunScanner<Text>::Recheck(std::span<char>& run)
{
    carefulUntil_ = std::max(carefulUntil_, textOffset_ + runEnd_);
    position_ = restFrom_ = givenStart_;
    inItem_ = false;
    return Next(run);
}

template <class Text>
bool BasicElementRunScanner<Text>::RunFull()
{
    if (position_ - runStart_ < RunBytes) return false;
    runEnd_ = position_;
    return true;
}

template <class Text>
void BasicElementRunScanner<Text>::StartRun(std::size_t at)
{
    MoveToRest(restFrom_, at);
    if (runCost_.BadReference()) element_runs::KeepEarlier(badReference_, runOffset_ + *runCost_.BadReference());
    runStart_ = restFrom_ = costedTo_ = at;
    runOffset_ = textOffset_ + at;
    runCost_ = XmlTreeCost();
}

template <class Text>
void BasicElementRunScanner<Text>::CountRun(std::size_t end)
{
    if (costedTo_ >= end) return;
    // The run's text, kept from its start while it is gathered.
    runCost_.Add(std::string_view(text_.data() + runStart_, end - runStart_), costedTo_ - runStart_);
    costedTo_ = end;
}

template <class Text>
bool BasicElementRunScanner<Text>::GiveRun(std::span<char>& run, std::size_t end)
{
    CountRun(end);
    hold_(HeldBytes());
    run = std::span<char>(text_.data() + runStart_, end - runStart_);
    givenStart_ = runStart_;
    runEnd_ = end;
    runStart_ = npos;
    restFrom_ = position_ = end;
    return true;
}

template <class Text>
bool BasicElementRunScanner<Text>::Next(std::span<char>& run)
{
    guessed_ = false;
    if (fault_) return false;
    for (;;) {
        Step step = !inItem_ ? Step::GoOn : WaitsToGuess() ? Step::NeedText : ScanItem();
        if (step == Step::ItemEnded) step = RunFull() ? Step::RunReady : Step::GoOn;
        if (step == Step::GoOn) step = ScanMarkup();
        if (step == Step::RunReady) return GiveRun(run, runEnd_);
        if (step == Step::Faulted) return false;
        // The text at hand ends inside markup, an item or text. The whole items of a run go first:
        // a run ends with the last item the text at hand holds.
        if (runStart_ != npos && (!inItem_ || itemStart_ > runStart_)) {
            const std::size_t end = inItem_ ? itemStart_ : position_;
            inItem_ = false;
            return GiveRun(run, end);
        }
        if (TakeMoreText(runStart_ != npos ? runStart_ : position_)) {
            // A run whose first item the text at hand ended inside.
            if (runStart_ != npos && GuessRunEnd()) {
                inItem_ = false;
                return GiveRun(run, runEnd_);
            }
            continue;
        }
        if (fault_) return false;
        // The text has ended. A first item left for a guess is gone through now; what the text ends
        // inside goes to the parser, which refuses it.
        if (inItem_ && position_ < text_.size()) continue;
        if (runStart_ != npos) {
            inItem_ = false;
            return GiveRun(run, text_.size());
        }
        EndRest();
        return false;
    }
}

template <class Text>
void BasicElementRunScanner<Text>::EndRest()
{
    MoveToRest(restFrom_, text_.size());
    restFrom_ = position_ = text_.size();
    // The text ended with a run, inside the elements that hold it: a parse of the whole part stops
    // at its last byte. A blank at the rest's end, in place of the run, has the parser of the rest
    // stop at the byte that stands for it.
    const std::uint64_t partEnd = textOffset_ + text_.size();
    if (restPartEnd_ >= partEnd) return;
    static constexpr std::string_view blank = " ";
    HoldGrowth(rest_, rest_.size() + blank.size());
    restPieces_.emplace_back(rest_.size(), partEnd - blank.size());
    restPartEnd_ = partEnd;
    rest_.append(blank);
    restCost_.Add(rest_, rest_.size() - blank.size());
    hold_(HeldBytes());
}

template <class Text>
bool BasicElementRunScanner<Text>::TakeMoreText(std::size_t keepFrom)
{
    if (textEnded_) return false;
    if (runStart_ == npos) {
        MoveToRest(restFrom_, keepFrom);
        restFrom_ = keepFrom;
    }
    if (keepFrom > 0) {
        text_.erase(0, keepFrom);
        textOffset_ += keepFrom;
        position_ -= keepFrom;
        restFrom_ -= keepFrom;
        if (runStart_ != npos) {
            runStart_ -= keepFrom;
            costedTo_ -= keepFrom;
            itemStart_ -= keepFrom;
        }
        if (resumeToken_ != npos && resumeToken_ < keepFrom) {
            resumeToken_ = npos;  // a guessed run passed it
        } else if (resumeToken_ != npos) {
            resumeToken_ -= keepFrom;
            resumeAt_ -= keepFrom;
            if (resumeNameEnd_ != npos) resumeNameEnd_ -= keepFrom;
        }
    }
    HoldGrowth(text_, text_.size() + XmlTextFeed::MostAppended);
    if (!feed_.Append(text_)) {
        textEnded_ = true;
        return false;
    }
    if (runStart_ != npos) {
        // An item longer than the text at hand: its tree is counted as it grows.
        CountRun(text_.size());
        hold_(HeldBytes());
    }
    return true;
}

template <class Text>
void BasicElementRunScanner<Text>::MoveToRest(std::size_t from, std::size_t to)
{
    if (from >= to) return;
    const std::uint64_t partOffset = textOffset_ + from;
    if (restPieces_.empty() || restPartEnd_ != partOffset) restPieces_.emplace_back(rest_.size(), partOffset);
    restPartEnd_ = textOffset_ + to;
    HoldGrowth(rest_, rest_.size() + (to - from));
    rest_.append(text_.data() + from, to - from);
    restCost_.Add(rest_, rest_.size() - (to - from));
    hold_(HeldBytes());
}

template <class Text>
void BasicElementRunScanner<Text>::HoldGrowth(const std::string& text, std::size_t bytes)
{
    if (bytes <= text.capacity()) return;
    // A text that grows takes at most twice its room, and the old room while it moves.
    hold_(HeldBytes() + std::max(bytes, 2 * text.capacity()));
}

} // namespace platform::spreadsheet

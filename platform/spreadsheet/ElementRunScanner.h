#pragma once
// Runs of like elements of an XML part, found in its text as the text arrives, so that each run is
// parsed on its own: the rows of a sheet (<row> in <sheetData>), the sheets of a workbook (<sheet> in
// <sheets>). A part of many small elements then costs its reader the text at hand and the tree of one
// run, never its whole text nor a tree many times the size of it.
//
// The elements found are those the tree of the whole part offers: the `item` elements directly in the
// first `container` element directly in the root element (the part's first element), whatever their
// namespace prefix. The scanner reads markup as the parser does (comments, processing instructions,
// CDATA sections and quoted attribute values may hold anything) and leaves every check to it: a run
// must parse as a fragment, and the rest of the part, the text outside the runs in its order, as a
// document. Together these are the checks of the whole part, at the same bytes, so a reader that
// parses both (ElementRunReader) reads what a parse of the whole part reads and refuses what that
// refuses. A document type declaration is refused here: no part of a package holds one, and its
// declarations may hold text that reads as markup. The character references of the text are checked
// as its tree is counted (XmlTreeCost); the feed checks its characters.
#include "platform/base/ByteScan.h"
#include "platform/base/UserText.h"
#include "platform/spreadsheet/XmlTreeCost.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::spreadsheet {

// A fault of a part's text: the byte of the text it lies at, counted from its start, and what it is,
// in words that name a byte of the part. A part read as UTF-8 is its text byte for byte; a part in
// another encoding is named by the byte of the part that the byte of its text comes from
// (XmlTextFeed::PartByte).
struct PartFault {
    std::uint64_t at;
    std::function<UserText(std::uint64_t partByte)> describe;

    // The words for a part that is its text byte for byte.
    UserText Words() const { return describe(at); }
};

// The fault of those given that lies first; of two at one byte, the first given.
std::optional<PartFault> FirstFault(std::optional<PartFault> one, std::optional<PartFault> other);

// Why a part is damaged: a character reference at byte `at` names no character XML allows.
PartFault BadReferenceFault(std::uint64_t at);

// Where the scanner's text comes from, a piece at a time.
class XmlTextFeed {
public:
    virtual ~XmlTextFeed() = default;
    // The most bytes one call of Append adds.
    static constexpr std::size_t MostAppended = 160 << 10;
    // Appends the next piece of the part's text (UTF-8); false at its end, when it appends nothing.
    virtual bool Append(std::string& text) = 0;
    // The first byte of the text appended so far that is no character of an XML text, when it has
    // one. The text goes on past it as far as the parser is concerned, each such byte replaced, so
    // that a fault of the markup before it is found where a parse of the whole part finds it.
    virtual std::optional<PartFault> TextFault() const { return std::nullopt; }
    // The byte of the part that the byte `textByte` of the text comes from (the first byte of its
    // character): the same byte unless the part is in another encoding than UTF-8.
    virtual std::uint64_t PartByte(std::uint64_t textByte) { return textByte; }
    // The words of `fault`, naming the byte of the part it lies at.
    UserText Words(const PartFault& fault) { return fault.describe(PartByte(fault.at)); }
    // Whether TextAgain gives the bytes of the text again: a reader may then change the text it was
    // given without keeping a copy of what it changes.
    virtual bool ReadsAgain() const { return false; }
    // Writes the bytes of the text from `from` on into `into`, as Append gave them, reading the part
    // again from its start. Only called when ReadsAgain; raises as Append does.
    virtual void TextAgain(std::uint64_t from, std::span<char> into)
    {
        (void)from;
        (void)into;
    }
};

// The text at hand as the scanner reads it: straight from memory. The scanner goes through its text
// only as a source of bytes (platform/base/ByteScan.h) that `Text` makes over it, so that a test can
// hand it a source that counts what it reads.
struct MemoryText {
    platform::MemoryBytes operator()(std::string_view text) const { return platform::MemoryBytes(text); }
};

template <class Text = MemoryText>
class BasicElementRunScanner {
public:
    // Told what the scanner is about to hold (its text and the trees of the run it gives and of the
    // rest) before it takes more; raises to stop the reading.
    using Hold = std::function<void(std::uint64_t bytes)>;

    BasicElementRunScanner(XmlTextFeed& feed, std::string container, std::string item, Hold hold, Text text = {});
    BasicElementRunScanner(const BasicElementRunScanner&) = delete;
    BasicElementRunScanner& operator=(const BasicElementRunScanner&) = delete;

    // A run ends with the first item that takes it to this many bytes or more, or with the last item
    // of the text at hand.
    static constexpr std::size_t RunBytes = 64 << 10;

    // The next run: one item or more that follow each other, from the '<' of the first one's start
    // tag to the markup after the last, with only comments, processing instructions and text between
    // them. Its bytes may be changed (parsed where they lie) until the next call. False after the
    // last run, and when the part declares a document type (Fault() then tells).
    //
    // Going through the markup of every item would cost a good part of what parsing it does. A run
    // therefore ends, as a guess, with the last end tag of an item in the text at hand, found from
    // its end: the run holds whole items when the parser takes it as a fragment that declares no
    // document type. Guessed() tells; when the parser does not take it, Recheck gives the run as
    // going through its markup finds it.
    bool Next(std::span<char>& run);
    bool Guessed() const { return guessed_; }
    // The run Next gave last, its bytes as they were given, gone through again: Next's result.
    bool Recheck(std::span<char>& run);
    // Every run from here on is found going through its markup, never guessed.
    void GuessNoMore() { carefulUntil_ = std::numeric_limits<std::uint64_t>::max(); }
    // Whether the run Next gave holds a comment, a processing instruction or a CDATA section, which
    // split texts into pieces in its tree.
    bool RunSplitsTexts() const { return runCost_.SplitsTexts(); }
    // Where the run Next gave starts, counted in bytes of the part's text.
    std::uint64_t RunOffset() const { return runOffset_; }

    // The text outside the runs given so far, in its order; the whole of it once Next gave false,
    // with a blank in place of a run that the text ends with. It may be changed (parsed where it
    // lies) once Next gave false.
    std::string& Rest() { return rest_; }
    const std::string& Rest() const { return rest_; }
    // Where the byte at `offset` of Rest() lies in the part (its end: the end of the last piece).
    std::uint64_t PartOffset(std::size_t offset) const;
    // Why the part is not read, when Next gave false for it; none otherwise. The scanner refuses a
    // document type declaration.
    const std::optional<PartFault>& Fault() const { return fault_; }
    // The first character reference of the runs given and of the rest so far that names no
    // character XML allows.
    std::optional<PartFault> BadReference() const;
    // Where the scan stopped at markup the parser does not know (npos when it did not): the rest of
    // the part, from there to the end of the text at hand, is in Rest() for the parser to refuse.
    std::uint64_t StoppedAt() const { return stoppedAt_; }

    // What the scanner holds: its text and the trees of the last run and of the rest counted.
    std::uint64_t HeldBytes() const;

private:
    static constexpr std::size_t npos = std::string::npos;
    enum class Kind { StartTag, EmptyTag, EndTag, Other, DocType, Unknown, Incomplete, Unterminated };
    struct Token {
        Token(Kind kind, std::string_view localName = {}, std::size_t end = 0) : kind(kind), localName(localName), end(end) {}
        Kind kind;
        std::string_view localName;  // of a tag
        std::size_t end;             // just past its '>'
    };
    // What a scan came to.
    enum class Step { GoOn, ItemEnded, RunReady, NeedText, Faulted };
    // The bytes from the start of markup the parser does not know that the rest holds, when the
    // part has them: more than the parser goes through to find its fault.
    static constexpr std::size_t StopMargin = 16;

    // The markup whose '<' is at `at`: Incomplete when the text at hand ends inside it, Unterminated
    // when the whole text does.
    Token ReadToken(std::size_t at);
    // Whether the token at `at` waits for more text: from its start when the text at hand ends
    // inside it, past the text when the whole text does.
    bool WaitsForText(const Token& token, std::size_t at);
    Token ReadTag(std::size_t at, bool endTag);
    Token Past(std::size_t at, std::size_t searchFrom, std::string_view close);
    Token Suspend(std::size_t at, std::size_t reached, char quote, std::size_t nameEnd);

    // Goes through the markup from position_ on, outside the items, until a run is ready or more
    // text is needed.
    Step ScanMarkup();
    // Goes on through the item open at position_ to its end.
    Step ScanItem();
    // Follows the elements open outside the items.
    void Track(const Token& tag);
    void StartRun(std::size_t at);
    // Counts the tree of the run up to `end`.
    void CountRun(std::size_t end);
    // Whether the run, up to the item that has just ended, holds RunBytes or more; it then ends there.
    bool RunFull();
    // Whether the run can end, as a guess, with the last end tag of an item in the text at hand.
    bool GuessRunEnd();
    // A tag an item's end may be: where its name starts, what it has reached of the text and the
    // quote it is inside there.
    struct OpenTag {
        std::uint64_t start;  // of its '<', in the part
        std::uint64_t reached;
        char quote;
        bool endTag;
    };
    // How a tag goes on after its name: Ended at its '>', Broken at a '<' (which no tag that ends an
    // item holds but in an attribute's value, and then it is not guessed), or Open to the end of the
    // text at hand.
    enum class TagEnd { Ended, Broken, Open };
    // Whether the name that ends at `nameEnd` is an item's, in a tag after position_ (`tagStart`,
    // an end tag or not).
    bool IsItemName(std::size_t nameEnd, std::size_t& tagStart, bool& endTag);
    // Goes through the tag from `at`, inside `quote`, to where it ends or the text at hand does.
    TagEnd GoToTagEnd(std::size_t& at, char& quote);
    bool GuessedRunEnd(std::size_t end, const std::optional<OpenTag>& open);
    bool MayGuess() const;
    // Whether the run's first item is left until more text is at hand, for its end to be guessed.
    bool WaitsToGuess() const;
    // Gives the run from its start to `end`, where the scan goes on.
    bool GiveRun(std::span<char>& run, std::size_t end);
    // Takes in the next piece of text, first letting go of the text before `keepFrom`; false at the
    // end of the text.
    bool TakeMoreText(std::size_t keepFrom);
    void MoveToRest(std::size_t from, std::size_t to);
    // Moves what is left of the text at hand to the rest, once the text has ended.
    void EndRest();
    // Tells what `text` holds once it grows to hold `bytes`, before it grows.
    void HoldGrowth(const std::string& text, std::size_t bytes);

    // The text at hand, to be read.
    auto Bytes() const { return textOf_(std::string_view(text_)); }

    XmlTextFeed& feed_;
    std::string container_;
    std::string item_;
    Hold hold_;
    Text textOf_;

    std::string text_;               // the text at hand
    std::uint64_t textOffset_ = 0;   // of its first byte in the part
    std::size_t position_ = 0;       // where the scan goes on
    std::size_t restFrom_ = 0;       // the bytes before it lie in the rest or in a run
    bool textEnded_ = false;

    // Where an incomplete token's search goes on once more text is at hand, so that a long token is
    // gone through once: its '<', the byte its search reached and, for a tag, the quote it is inside.
    std::size_t resumeToken_ = std::string::npos;
    std::size_t resumeAt_ = 0;
    char resumeQuote_ = 0;
    std::size_t resumeNameEnd_ = std::string::npos;

    int depth_ = 0;  // of the elements open outside the items
    bool rootSeen_ = false;
    bool inRoot_ = false;
    bool containerSeen_ = false;
    bool inContainer_ = false;

    std::size_t runStart_ = std::string::npos;  // of the run being gathered
    std::size_t runEnd_ = 0;                    // of a run ready to be given, or given last
    std::size_t givenStart_ = 0;                // of the run given last
    bool guessed_ = false;                      // its end
    std::uint64_t carefulUntil_ = 0;            // where runs are found going through their markup
    std::uint64_t guessedFrom_ = 0;             // where what guesses found holds, in the part
    std::uint64_t guessedTo_ = 0;
    std::optional<OpenTag> openTag_;
    std::uint64_t runOffset_ = 0;
    XmlTreeCost runCost_;
    std::size_t costedTo_ = 0;  // the run's bytes up to here are in runCost_
    bool inItem_ = false;
    std::size_t itemStart_ = 0;
    int itemDepth_ = 0;  // of the elements named as items open in the item, itself included

    std::string rest_;
    XmlTreeCost restCost_;
    // Where each piece of the rest starts, in it and in the part; where the last piece ends in the part.
    std::vector<std::pair<std::size_t, std::uint64_t>> restPieces_;
    std::uint64_t restPartEnd_ = 0;
    std::optional<PartFault> fault_;
    std::optional<std::uint64_t> badReference_;  // of the runs given before the last
    std::uint64_t stoppedAt_ = std::string::npos;
};

extern template class BasicElementRunScanner<MemoryText>;
using ElementRunScanner = BasicElementRunScanner<MemoryText>;

} // namespace platform::spreadsheet

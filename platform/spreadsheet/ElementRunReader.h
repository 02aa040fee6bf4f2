#pragma once
// A part read a run of like elements at a time: each run ElementRunScanner finds parsed as a
// fragment, then the rest of the part parsed as a document. It reads what a parse of the whole part
// reads and refuses what that refuses, in the parser's words and at the same byte of the part, while
// its reader holds the tree of one run at a time.
#include "platform/spreadsheet/ElementRunScanner.h"

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace platform::spreadsheet {

// How the parser states a fault it stops at: what it found and the byte, "开始标记与结束标记不匹配，
// 位于第120字节" ("Start-end tags mismatch at byte 120" in English, the parser's own words).
UserText ParserFault(pugi::xml_parse_status status, std::uint64_t offset);

// The fault a parse stops at, at the byte `offset` of the part's text.
PartFault ParseFault(pugi::xml_parse_status status, std::uint64_t offset);

// The fault a parse of a part's text stops at, or the fault of its characters `text` if that lies
// first (at the same byte too: a text cut short there ends its markup there).
PartFault FirstOfParseAndText(pugi::xml_parse_status status, std::uint64_t offset, std::optional<PartFault> text);

template <class Text = MemoryText>
class BasicElementRunReader {
public:
    // The options of every parse: the parser's defaults, and every text of blanks alone kept as it
    // is. A text split by comments, processing instructions or CDATA sections may hold a piece of
    // blanks alone between two others ("AHU<!--c--> <!--d-->1"), which is part of it; the readers
    // pass over the blanks between elements.
    static constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_ws_pcdata;

    BasicElementRunReader(XmlTextFeed& feed, std::string container, std::string item, ElementRunScanner::Hold hold,
                          Text text = {});

    // The tree of the next run, its items and what lies between them; false after the last run, the
    // rest of the part then parsed, or when the part is refused (Fault() tells).
    bool Next();
    const pugi::xml_document& Run() const { return run_; }
    // Whether the run's texts may be in pieces (ElementRunScanner::RunSplitsTexts).
    bool RunSplitsTexts() const { return scanner_.RunSplitsTexts(); }
    // The tree of the part outside its runs, once Next gave false without a fault.
    const pugi::xml_document& Rest() const { return rest_; }
    // Why the part is refused; none while it is not.
    const std::optional<PartFault>& Fault() const { return fault_; }

private:
    // Parses the run in place: whether the parser takes it as items, a fragment that declares no
    // document type.
    bool Parse(std::span<char> run, pugi::xml_parse_result& result);
    // Refuses the part for the first fault in the text outside the runs so far, if it has one, or
    // else for `fault`, unless a fault of the text's characters lies first.
    bool Refuse(PartFault fault);
    // Refuses the part for the first of `fault` and the faults of the text's characters, if any.
    bool RefuseFirst(std::optional<PartFault> fault);
    bool ParseRest();

    XmlTextFeed& feed_;
    BasicElementRunScanner<Text> scanner_;  // told what it holds with the copy of a guessed run
    ElementRunScanner::Hold hold_;
    std::string guessedRun_;  // the bytes of a guessed run, for going through them again, from a feed
                              // that does not give its text again
    pugi::xml_document run_;
    pugi::xml_document rest_;
    std::optional<PartFault> fault_;
};

extern template class BasicElementRunReader<MemoryText>;
using ElementRunReader = BasicElementRunReader<MemoryText>;

} // namespace platform::spreadsheet

#pragma once
// The members of BasicElementRunReader (ElementRunReader.h), for the sources it is built for:
// ElementRunReader.cpp builds it over memory, a test over a source of its own.
#include "platform/spreadsheet/ElementRunReader.h"
#include "platform/spreadsheet/ElementRunScannerImpl.h"

#include <algorithm>

namespace platform::spreadsheet {

template <class Text>
BasicElementRunReader<Text>::BasicElementRunReader(XmlTextFeed& feed, std::string container, std::string item,
                                                   ElementRunScanner::Hold hold, Text text)
    : feed_(feed),
      scanner_(feed, std::move(container), std::move(item),
               [this](std::uint64_t bytes) { hold_(bytes + guessedRun_.capacity()); }, std::move(text)),
      hold_(std::move(hold))
{
}

template <class Text>
bool BasicElementRunReader<Text>::Parse(std::span<char> run, pugi::xml_parse_result& result)
{
    // A document type declaration among the items is no fault of a fragment; within an element of
    // the whole part it is.
    result = run_.load_buffer_inplace(run.data(), run.size(), ParseOptions | pugi::parse_fragment | pugi::parse_doctype,
                                      pugi::encoding_utf8);
    if (!result) return false;
    const bool declaresType = std::any_of(run_.begin(), run_.end(), [](pugi::xml_node node) {
        return node.type() == pugi::node_doctype;
    });
    if (declaresType) result.status = pugi::status_bad_doctype;
    return !declaresType;
}

template <class Text>
bool BasicElementRunReader<Text>::Next()
{
    if (fault_) return false;
    std::span<char> run;
    if (!scanner_.Next(run)) return ParseRest();
    pugi::xml_parse_result result;
    if (scanner_.Guessed()) {
        // Parsed in place, and gone through again as it was given when the parser does not take it.
        // A feed that gives its text again gives the run's bytes again, from a second reading of the
        // part up to the run: no run is guessed after that, so that a part is read twice at most.
        const bool readsAgain = feed_.ReadsAgain();
        if (!readsAgain) {
            guessedRun_.assign(run.data(), run.size());
            hold_(scanner_.HeldBytes() + guessedRun_.capacity());
        }
        if (Parse(run, result)) return true;
        if (readsAgain) {
            feed_.TextAgain(scanner_.RunOffset(), run);
            scanner_.GuessNoMore();
        } else {
            std::copy(guessedRun_.begin(), guessedRun_.end(), run.begin());
        }
        if (!scanner_.Recheck(run)) return ParseRest();
    }
    if (Parse(run, result)) return true;
    const std::uint64_t offset = scanner_.RunOffset() + result.offset;
    return Refuse(ParseFault(result.status, offset));
}

template <class Text>
bool BasicElementRunReader<Text>::Refuse(PartFault fault)
{
    if (fault_) return false;
    // The text outside the runs so far ends inside elements still open: parsed with markup after it
    // that the parser stops at, a fault of its own lies before its end.
    const std::string& rest = scanner_.Rest();
    hold_(scanner_.HeldBytes() + 2 * rest.size());
    std::string text = rest + "<\x01";
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer_inplace(text.data(), text.size(), ParseOptions, pugi::encoding_utf8);
    if (!result && static_cast<std::size_t>(result.offset) < rest.size()) {
        const std::uint64_t offset = scanner_.PartOffset(static_cast<std::size_t>(result.offset));
        return RefuseFirst(ParseFault(result.status, offset));
    }
    return RefuseFirst(std::move(fault));
}

template <class Text>
bool BasicElementRunReader<Text>::RefuseFirst(std::optional<PartFault> fault)
{
    // A fault of the characters at the byte of a fault of the markup comes first: the markup is cut
    // off there.
    std::optional<PartFault> first = FirstFault(FirstFault(feed_.TextFault(), scanner_.BadReference()), std::move(fault));
    if (first) fault_ = std::move(first);
    return false;
}

template <class Text>
bool BasicElementRunReader<Text>::ParseRest()
{
    if (scanner_.Fault()) return Refuse(*scanner_.Fault());
    std::string& text = scanner_.Rest();
    const pugi::xml_parse_result result = rest_.load_buffer_inplace(text.data(), text.size(), ParseOptions, pugi::encoding_utf8);
    if (!result) {
        const std::uint64_t offset = scanner_.PartOffset(static_cast<std::size_t>(result.offset));
        return RefuseFirst(ParseFault(result.status, offset));
    }
    if (scanner_.StoppedAt() != std::string::npos) {
        // The scan stops only where the parser does.
        const std::uint64_t offset = scanner_.StoppedAt() + 1;
        return RefuseFirst(ParseFault(pugi::status_unrecognized_tag, offset));
    }
    return RefuseFirst(std::nullopt);
}

} // namespace platform::spreadsheet

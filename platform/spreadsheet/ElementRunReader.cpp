#include "platform/spreadsheet/ElementRunReader.h"

#include <algorithm>

namespace platform::spreadsheet {

std::string ParserFault(const pugi::xml_parse_result& result, std::uint64_t offset)
{
    return std::string(result.description()) + " at byte " + std::to_string(offset);
}

ElementRunReader::ElementRunReader(XmlTextFeed& feed, std::string container, std::string item, ElementRunScanner::Hold hold)
    : scanner_(feed, std::move(container), std::move(item),
               [this](std::uint64_t bytes) { hold_(bytes + guessedRun_.capacity()); }),
      hold_(std::move(hold))
{
}

bool ElementRunReader::Parse(std::span<char> run, pugi::xml_parse_result& result)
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

bool ElementRunReader::Next()
{
    if (!fault_.empty()) return false;
    std::span<char> run;
    if (!scanner_.Next(run)) return ParseRest();
    pugi::xml_parse_result result;
    if (scanner_.Guessed()) {
        // Parsed in place, and gone through again as it was given when the parser does not take it.
        guessedRun_.assign(run.data(), run.size());
        hold_(scanner_.HeldBytes() + guessedRun_.capacity());
        if (Parse(run, result)) return true;
        std::copy(guessedRun_.begin(), guessedRun_.end(), run.begin());
        if (!scanner_.Recheck(run)) return ParseRest();
    }
    return Parse(run, result) || Refuse(ParserFault(result, scanner_.RunOffset() + result.offset));
}

bool ElementRunReader::Refuse(std::string fault)
{
    if (!fault_.empty()) return false;
    // The text outside the runs so far ends inside elements still open: parsed with markup after it
    // that the parser stops at, a fault of its own lies before its end.
    const std::string& rest = scanner_.Rest();
    hold_(scanner_.HeldBytes() + 2 * rest.size());
    std::string text = rest + "<\x01";
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer_inplace(text.data(), text.size(), ParseOptions, pugi::encoding_utf8);
    if (!result && static_cast<std::size_t>(result.offset) < rest.size())
        fault_ = ParserFault(result, scanner_.PartOffset(static_cast<std::size_t>(result.offset)));
    else
        fault_ = std::move(fault);
    return false;
}

bool ElementRunReader::ParseRest()
{
    if (!scanner_.Fault().empty()) return Refuse(scanner_.Fault());
    std::string& text = scanner_.Rest();
    const pugi::xml_parse_result result = rest_.load_buffer_inplace(text.data(), text.size(), ParseOptions, pugi::encoding_utf8);
    if (!result) {
        fault_ = ParserFault(result, scanner_.PartOffset(static_cast<std::size_t>(result.offset)));
    } else if (scanner_.StoppedAt() != std::string::npos) {
        // The scan stops only where the parser does.
        pugi::xml_parse_result stop;
        stop.status = pugi::status_unrecognized_tag;
        fault_ = ParserFault(stop, scanner_.StoppedAt() + 1);
    }
    return false;
}

} // namespace platform::spreadsheet

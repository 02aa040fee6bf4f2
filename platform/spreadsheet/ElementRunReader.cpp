#include "platform/spreadsheet/ElementRunReader.h"

#include <algorithm>

namespace platform::spreadsheet {

namespace {

// What the parser found, in its own words once translated: the English texts are its descriptions.
UserText ParserStatusText(pugi::xml_parse_status status)
{
    switch (status) {
    case pugi::status_ok: return UserText("没有错误");
    case pugi::status_file_not_found: return UserText("找不到文件");
    case pugi::status_io_error: return UserText("读取文件或数据流时出错");
    case pugi::status_out_of_memory: return UserText("无法分配内存");
    case pugi::status_unrecognized_tag: return UserText("无法确定标记的类型");
    case pugi::status_bad_pi: return UserText("文档声明或处理指令有误");
    case pugi::status_bad_comment: return UserText("注释有误");
    case pugi::status_bad_cdata: return UserText("CDATA 段有误");
    case pugi::status_bad_doctype: return UserText("文档类型声明有误");
    case pugi::status_bad_pcdata: return UserText("文字内容有误");
    case pugi::status_bad_start_element: return UserText("开始标记有误");
    case pugi::status_bad_attribute: return UserText("元素属性有误");
    case pugi::status_bad_end_element: return UserText("结束标记有误");
    case pugi::status_end_element_mismatch: return UserText("开始标记与结束标记不匹配");
    case pugi::status_no_document_element: return UserText("没有文档元素");
    default: return UserText("解析器内部出错");
    }
}

} // namespace

UserText ParserFault(pugi::xml_parse_status status, std::uint64_t offset)
{
    return UserText("%1，位于第%2字节").Arg(ParserStatusText(status)).Arg(static_cast<long long>(offset));
}

PartFault ParseFault(pugi::xml_parse_status status, std::uint64_t offset)
{
    return {offset, [status](std::uint64_t byte) { return ParserFault(status, byte); }};
}

PartFault FirstOfParseAndText(pugi::xml_parse_status status, std::uint64_t offset, std::optional<PartFault> text)
{
    return *FirstFault(std::move(text), ParseFault(status, offset));
}

ElementRunReader::ElementRunReader(XmlTextFeed& feed, std::string container, std::string item, ElementRunScanner::Hold hold)
    : feed_(feed),
      scanner_(feed, std::move(container), std::move(item),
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

bool ElementRunReader::Refuse(PartFault fault)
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

bool ElementRunReader::RefuseFirst(std::optional<PartFault> fault)
{
    // A fault of the characters at the byte of a fault of the markup comes first: the markup is cut
    // off there.
    std::optional<PartFault> first = FirstFault(FirstFault(feed_.TextFault(), scanner_.BadReference()), std::move(fault));
    if (first) fault_ = std::move(first);
    return false;
}

bool ElementRunReader::ParseRest()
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

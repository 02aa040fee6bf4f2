/*
 * Turns each parser status into a Chinese text and builds PartFaults that describe a parse's stop.
 * The reader template is instantiated here over memory text.
 */
#include "platform/spreadsheet/ElementRunReaderImpl.h"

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
    // Statuses not listed here get the text for an internal parser error.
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
    // The lambda keeps only the status, so the words can name whatever part byte the caller maps
    // the offset to.
    return {offset, [status](std::uint64_t byte) { return ParserFault(status, byte); }};
}

PartFault FirstOfParseAndText(pugi::xml_parse_status status, std::uint64_t offset, std::optional<PartFault> text)
{
    // FirstFault always yields a value here because ParseFault supplies one. On a tie the text
    // fault, given first, wins.
    return *FirstFault(std::move(text), ParseFault(status, offset));
}

template class BasicElementRunReader<MemoryText>;

} // namespace platform::spreadsheet

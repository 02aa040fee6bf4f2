/*
 * Reads and writes XML files through pugixml, behind a small node tree. Loading detects the
 * encoding as the parser would, rejects bytes that are not valid in it and converts code page 936
 * to UTF-8 first. On success it replaces the document and the root; on failure the previous ones
 * stay. Children are wrapped lazily on the first GetChildCount, while nodes made by AddChild live
 * only in the tree. Saving builds a fresh UTF-8 document from the tree's own attribute maps and
 * children and writes it atomically; UTF-8/UTF-16 conversion lives here too.
 */
#include "common/xml/XMLDocument.h"

#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

std::string Lower(std::string_view s)
{
    std::string out(s);
    // tolower gets each byte as unsigned char, so bytes above 0x7F are never passed as negative
    // values.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The encoding named by the XML declaration of an 8-bit file, lower-cased; empty when none.
std::string DeclaredEncoding(std::string_view bytes)
{
    // Only a file starting exactly with <?xml has a declaration; leading white space means none,
    // and the file is then read as UTF-8.
    if (bytes.substr(0, 5) != "<?xml")
        return {};
    const auto end = bytes.find("?>");
    // Without ?> the search is limited to the first 256 bytes.
    const std::string_view decl = bytes.substr(0, end == std::string_view::npos ? std::min<std::size_t>(bytes.size(), 256) : end);
    const auto at = decl.find("encoding");
    if (at == std::string_view::npos)
        return {};
    std::size_t i = at + 8;
    // Skips white space and the equals sign, then takes the quoted value: encoding = 'GBK' gives
    // gbk.
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n' || decl[i] == '='))
        ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\''))
        return {};
    const char quote = decl[i];
    const auto close = decl.find(quote, i + 1);
    if (close == std::string_view::npos)
        return {};
    return Lower(decl.substr(i + 1, close - i - 1));
}

bool IsChineseCodePage(const std::string& encoding)
{
    return encoding == "gb2312" || encoding == "gbk" || encoding == "gb18030" || encoding == "cp936" ||
           encoding == "x-gbk" || encoding == "windows-936" || encoding == "ms936";
}

enum class TextEncoding { Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be, Latin1, Cp936 };

// The encoding of a file, told as the parser tells it: a byte-order mark, else the first bytes of
// "<?xml" in a wide encoding, else the declaration (the Chinese code pages and Latin-1 by name),
// else UTF-8.
TextEncoding DetectEncoding(std::string_view b)
{
    auto starts = [&](std::string_view m) { return b.substr(0, m.size()) == m; };
    using namespace std::string_view_literals;
    // UTF-32 marks are tested first because the UTF-32LE mark FF FE 00 00 begins with the UTF-16LE
    // mark FF FE, and would otherwise be taken as UTF-16LE.
    if (starts("\x00\x00\xFE\xFF"sv) || starts("\x00\x00\x00<"sv))
        return TextEncoding::Utf32Be;
    if (starts("\xFF\xFE\x00\x00"sv) || starts("<\x00\x00\x00"sv))
        return TextEncoding::Utf32Le;
    if (starts("\xFE\xFF"sv) || starts("\x00<\x00?"sv))
        return TextEncoding::Utf16Be;
    if (starts("\xFF\xFE"sv) || starts("<\x00?\x00"sv))
        return TextEncoding::Utf16Le;
    // A UTF-8 mark wins over any declaration.
    if (starts("\xEF\xBB\xBF"sv))
        return TextEncoding::Utf8;
    // Without a mark the declaration decides; an unknown or absent name means UTF-8.
    const std::string declared = DeclaredEncoding(b);
    if (IsChineseCodePage(declared))
        return TextEncoding::Cp936;
    if (declared == "latin1" || declared == "iso-8859-1")
        return TextEncoding::Latin1;
    return TextEncoding::Utf8;
}

// Code units of a wide encoding, read in the given byte order.
template <int Width>
bool WideUnitsAreValid(std::string_view b, bool bigEndian)
{
    // A trailing partial unit makes the file invalid, e.g. 5 bytes in UTF-16.
    if (b.size() % Width != 0)
        return false;
    auto unit = [&](std::size_t i) {
        char32_t u = 0;
        for (int k = 0; k < Width; ++k) {
            // Bytes are combined most significant first, so little-endian takes them from the end
            // of the unit: the LE bytes 3C 00 give 0x003C.
            const auto byte = static_cast<unsigned char>(b[i + (bigEndian ? k : Width - 1 - k)]);
            u = (u << 8) | byte;
        }
        return u;
    };
    for (std::size_t i = 0; i < b.size(); i += Width) {
        const char32_t u = unit(i);
        if (Width == 4) {
            // Values above U+10FFFF and surrogate values are not characters in UTF-32.
            if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
                return false;
        } else if (u >= 0xD800 && u <= 0xDBFF) {
            // A high surrogate in the last unit has no partner.
            if (i + Width >= b.size())
                return false;
            const char32_t next = unit(i + Width);
            if (next < 0xDC00 || next > 0xDFFF)
                return false;
            // Skips the low surrogate just checked; the loop step then moves past it.
            i += Width;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            // A low surrogate not preceded by a high one.
            return false;
        }
    }
    return true;
}

// A file whose bytes are not valid in its encoding is not well-formed: the parser would pass such
// bytes on (or drop them) and the readers would get texts the file never held.
bool BytesAreValid(std::string_view b, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        // The BOM is removed before the check.
        return platform::IsValidUtf8(b.substr(0, 3) == "\xEF\xBB\xBF" ? b.substr(3) : b);
    case TextEncoding::Utf16Le: return WideUnitsAreValid<2>(b, false);
    case TextEncoding::Utf16Be: return WideUnitsAreValid<2>(b, true);
    case TextEncoding::Utf32Le: return WideUnitsAreValid<4>(b, false);
    case TextEncoding::Utf32Be: return WideUnitsAreValid<4>(b, true);
    // Every byte is a Latin-1 character.
    case TextEncoding::Latin1: return true;
    case TextEncoding::Cp936: return platform::IsValidCp936(b);
    }
    return false;
}

pugi::xml_encoding ParserEncoding(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf16Le: return pugi::encoding_utf16_le;
    case TextEncoding::Utf16Be: return pugi::encoding_utf16_be;
    case TextEncoding::Utf32Le: return pugi::encoding_utf32_le;
    case TextEncoding::Utf32Be: return pugi::encoding_utf32_be;
    case TextEncoding::Latin1: return pugi::encoding_latin1;
    case TextEncoding::Utf8:
    // Code page 936 bytes are converted to UTF-8 before parsing, so the parser is told UTF-8 for
    // both.
    case TextEncoding::Cp936: break;
    }
    return pugi::encoding_utf8;
}

} // namespace

// ---- UTF-8 / UTF-16 --------------------------------------------------------------------------

std::u16string Utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    // Each UTF-8 byte yields at most one UTF-16 unit (four bytes yield two), so the input size is
    // enough.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const platform::Utf8Step step = platform::NextUtf8Step(s, i);
        char32_t cp = step.value;
        if (step.kind == platform::Utf8Step::Kind::EscapedByte)
            cp = 0xDC00 + step.value; // kept, so that the text goes back whole
        else if (step.kind == platform::Utf8Step::Kind::NotUtf8)
            cp = 0xFFFD;
        // Above U+FFFF a surrogate pair is written: U+1F600 less 0x10000 is 0xF600, giving D83D
        // and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += step.length;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    // At most three bytes per UTF-16 unit; a pair takes two units for four bytes.
    out.reserve(s.size() * 3);
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // A high surrogate followed by a low one is joined: D83D DE00 gives 0x10000 + 0xF400 +
        // 0x200 = U+1F600. Unpaired surrogates fall through and are encoded in three bytes like
        // any other value below U+10000.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// ---- CXMLNode --------------------------------------------------------------------------------

int CXMLNode::GetChildCount()
{
    // Children are wrapped on the first call. GetChild does not load them, so this must be called
    // first.
    LoadChildren();
    return children_.Count();
}

CXMLNode* CXMLNode::GetChild(int index)
{
    return children_.Get(index);
}

std::string CXMLNode::GetAttribute(const std::string& name) const
{
    // Attributes set through SetAttribute take precedence; otherwise the parsed element is read. A
    // node made by AddChild has no element and reads only what was set on it.
    if (attributes_.Exists(name))
        return attributes_.Get(name);
    if (dom_)
        return dom_.attribute(name.c_str()).value(); // an absent attribute reads as ""
    return {};
}

std::u16string CXMLNode::GetWideAttribute(const std::u16string& name) const
{
    return Utf8ToUtf16(GetAttribute(Utf16ToUtf8(name)));
}

void CXMLNode::SetAttribute(const std::string& name, const std::string& value)
{
    // Kept in the map, which is what SaveToFile writes, and mirrored into the parsed element so
    // that later reads from it agree.
    attributes_.Add(name, value);
    if (dom_) {
        pugi::xml_attribute attribute = dom_.attribute(name.c_str());
        if (!attribute)
            attribute = dom_.append_attribute(name.c_str());
        attribute.set_value(value.c_str());
    }
}

void CXMLNode::LoadChildren()
{
    // Runs once per parsed node; a node without an element has nothing to load.
    if (loaded_ || !dom_)
        return;
    for (pugi::xml_node child = dom_.first_child(); child; child = child.next_sibling()) {
        // Text, comment and other non-element nodes are not wrapped.
        if (child.type() != pugi::node_element)
            continue;
        auto* node = new CXMLNode;
        node->dom_ = child;
        node->name_ = child.name();
        children_.Add(node);
    }
    loaded_ = true;
}

// ---- CXMLDocument ----------------------------------------------------------------------------

CXMLDocument::CXMLDocument() : root_(std::make_unique<CXMLNode>()) {}

// The tree goes before the document it refers to.
CXMLDocument::~CXMLDocument() { root_.reset(); }

bool CXMLDocument::Load(const std::string& path)
{
    std::string bytes;
    const std::string file = platform::ResolveCaseInsensitive(path);
    // The path is resolved against the files on disk regardless of case, and the read is capped by
    // the settings size limit; a failed read gives false.
    if (!platform::ReadWholeFile(file, bytes, platform::read_limit::Settings))
        return false;
    return LoadFromBytes(bytes);
}

bool CXMLDocument::LoadFromBytes(std::string_view bytes)
{
    const TextEncoding encoding = DetectEncoding(bytes);
    // A file holding bytes that are invalid in its detected encoding is rejected before parsing.
    if (!BytesAreValid(bytes, encoding))
        return false;
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_parse_result result;
    const unsigned options = pugi::parse_default;
    // The whole buffer is converted, declaration included, so the parser is given UTF-8 text.
    if (encoding == TextEncoding::Cp936) {
        const std::string utf8 = platform::Cp936ToUtf8(bytes);
        result = document->load_buffer(utf8.data(), utf8.size(), options, pugi::encoding_utf8);
    } else {
        result = document->load_buffer(bytes.data(), bytes.size(), options, ParserEncoding(encoding));
    }
    // A parse error, or a document with no root element, fails and keeps the previous document and
    // tree.
    if (!result || !document->document_element())
        return false;
    // A new document replaces the old one; the old tree referred to it, so it goes too.
    root_ = std::make_unique<CXMLNode>();
    document_ = std::move(document);
    return true;
}

CXMLNode* CXMLDocument::GetRoot()
{
    // The root is bound to the document element on first use after a load; a tree built without
    // loading keeps an unbound root.
    if (!root_->dom_ && document_)
        root_->dom_ = document_->document_element();
    return root_.get();
}

CXMLNode* CXMLDocument::AddChild(CXMLNode* parent, const std::string& name)
{
    // Loading first keeps the parsed children ahead of the new one; otherwise a later lazy load
    // would append them after it.
    parent->LoadChildren();
    // The new node has no parsed element, so it exists only in the tree and appears in a file only
    // when saved.
    auto* node = new CXMLNode;
    node->name_ = name;
    parent->children_.Add(node);
    return node;
}

void CXMLDocument::WriteNode(CXMLNode& node, pugi::xml_node element)
{
    // Only attributes from the map are written: on a loaded tree, attributes never set through
    // SetAttribute and children never loaded are not saved.
    for (const auto& [name, value] : node.attributes_.Items())
        element.append_attribute(name.c_str()).set_value(value.c_str());
    const int count = node.children_.Count();
    for (int i = 0; i < count; ++i) {
        CXMLNode* child = node.children_.Get(i);
        WriteNode(*child, element.append_child(child->name_.c_str()));
    }
}

void CXMLDocument::SaveToFile(const std::string& path)
{
    pugi::xml_document out;
    // The declaration names UTF-8, the encoding the text is saved in.
    pugi::xml_node declaration = out.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    WriteNode(*root_, out.append_child(root_->name_.c_str()));

    std::ostringstream text;
    // Indented with two spaces.
    out.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    std::string error;
    // The write goes through WriteFileAtomically; on failure this throws a message carrying the
    // path and any error text, which Shutdown catches and shows for the template.
    if (!platform::WriteFileAtomically(path, text.str(), &error))
        throw platform::Exception("无法写入文件 " + path + (error.empty() ? std::string() : "：" + error));
}

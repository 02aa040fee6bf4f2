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
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool HasByteOrderMark(std::string_view b)
{
    auto starts = [&](std::string_view m) { return b.substr(0, m.size()) == m; };
    return starts("\xEF\xBB\xBF") || starts("\xFF\xFE") || starts("\xFE\xFF") ||
           starts(std::string_view("\x00\x00\xFE\xFF", 4));
}

// The encoding named by the XML declaration of an 8-bit file, lower-cased; empty when none.
std::string DeclaredEncoding(std::string_view bytes)
{
    if (bytes.substr(0, 5) != "<?xml")
        return {};
    const auto end = bytes.find("?>");
    const std::string_view decl = bytes.substr(0, end == std::string_view::npos ? std::min<std::size_t>(bytes.size(), 256) : end);
    const auto at = decl.find("encoding");
    if (at == std::string_view::npos)
        return {};
    std::size_t i = at + 8;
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

} // namespace

// ---- UTF-8 / UTF-16 --------------------------------------------------------------------------

std::u16string Utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        auto cont = [&](std::size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c < 0xE0 && cont(1)) {
            cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
            len = 2;
        } else if (c >= 0xE0 && c < 0xF0 && cont(1) && cont(2)) {
            // Lone surrogates are kept: the lossless escape of undecodable CP936 bytes uses them.
            cp = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
            len = 3;
            if (cp < 0x800)
                cp = 0xFFFD;
        } else if (c >= 0xF0 && c < 0xF5 && cont(1) && cont(2) && cont(3)) {
            cp = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF)
                cp = 0xFFFD;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size() * 3);
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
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
    LoadChildren();
    return children_.Count();
}

CXMLNode* CXMLNode::GetChild(int index)
{
    return children_.Get(index);
}

std::string CXMLNode::GetAttribute(const std::string& name) const
{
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
    if (loaded_ || !dom_)
        return;
    for (pugi::xml_node child = dom_.first_child(); child; child = child.next_sibling()) {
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
    if (!platform::ReadWholeFile(platform::ResolveCaseInsensitive(path), bytes))
        return false;
    return LoadFromBytes(bytes);
}

bool CXMLDocument::LoadFromBytes(std::string_view bytes)
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_parse_result result;
    const unsigned options = pugi::parse_default;
    if (!HasByteOrderMark(bytes) && IsChineseCodePage(DeclaredEncoding(bytes))) {
        const std::string utf8 = platform::Cp936ToUtf8(bytes);
        result = document->load_buffer(utf8.data(), utf8.size(), options, pugi::encoding_utf8);
    } else {
        result = document->load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_auto);
    }
    if (!result || !document->document_element())
        return false;
    // A new document replaces the old one; the old tree referred to it, so it goes too.
    root_ = std::make_unique<CXMLNode>();
    document_ = std::move(document);
    return true;
}

CXMLNode* CXMLDocument::GetRoot()
{
    if (!root_->dom_ && document_)
        root_->dom_ = document_->document_element();
    return root_.get();
}

CXMLNode* CXMLDocument::AddChild(CXMLNode* parent, const std::string& name)
{
    parent->LoadChildren();
    auto* node = new CXMLNode;
    node->name_ = name;
    parent->children_.Add(node);
    return node;
}

void CXMLDocument::WriteNode(CXMLNode& node, pugi::xml_node element)
{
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
    pugi::xml_node declaration = out.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    WriteNode(*root_, out.append_child(root_->name_.c_str()));

    std::ostringstream text;
    out.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    std::string error;
    if (!platform::WriteFileAtomically(path, text.str(), &error))
        throw platform::Exception("无法写入文件 " + path + (error.empty() ? std::string() : "：" + error));
}

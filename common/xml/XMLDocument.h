#pragma once
// A small tree view of an XML file: load a file and walk its elements by index, read attributes as
// text, or build a tree in memory and save it as UTF-8.
//
// Files are read whatever their encoding: UTF-8, UTF-16 or UTF-32 with a byte-order mark, or a
// declared GB2312/GBK/GB18030 (converted from code page 936 first). A file whose bytes are not
// valid in that encoding (UTF-8 when nothing says otherwise) is not well-formed and does not load:
// a code-page file without its declaration is refused, not read as garbled text. Only element nodes become
// children: comments, processing instructions and text between elements are never walked, so a
// commented language file reads like a bare one. Texts are UTF-8 in memory; the "wide" accessors
// give and take UTF-16 for callers that hold such keys.
//
// Reading order: Load, GetRoot, then GetChildCount before GetChild on each node (the count wraps
// the children; GetChild alone does not). A document serves one load or one save.
#include "common/MyList.h"

#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

class CXMLDocument;

class CXMLNode {
public:
    CXMLNode() = default;
    CXMLNode(const CXMLNode&) = delete;
    CXMLNode& operator=(const CXMLNode&) = delete;

    int GetChildCount();
    // The child at `index`, or null outside 0..count-1 (and before the children are wrapped).
    CXMLNode* GetChild(int index);

    // The value set in memory, else the element's attribute; empty when absent.
    std::string GetAttribute(const std::string& name) const;
    std::u16string GetWideAttribute(const std::u16string& name) const;
    // Kept in memory (written by SaveToFile) and also set on the element of a loaded node.
    void SetAttribute(const std::string& name, const std::string& value);

    void LoadChildren();

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

private:
    friend class CXMLDocument;

    pugi::xml_node dom_;
    CMyList<CXMLNode> children_{true};
    CMyMap<std::string, std::string> attributes_{std::string()};
    std::string name_;
    bool loaded_ = false;
};

class CXMLDocument {
public:
    CXMLDocument();
    ~CXMLDocument();
    CXMLDocument(const CXMLDocument&) = delete;
    CXMLDocument& operator=(const CXMLDocument&) = delete;

    // True when the file was read and parsed; on failure the previous state is kept.
    bool Load(const std::string& path);
    // Never null; a root without element (and so without children) when nothing is loaded.
    CXMLNode* GetRoot();
    CXMLNode* AddChild(CXMLNode* parent, const std::string& name);
    // Writes the tree below the root as UTF-8 with an XML 1.0 declaration; the file is replaced
    // only when it was written completely. Raises platform::Exception when it cannot be written.
    void SaveToFile(const std::string& path);

    // The parsing step of Load, for text already in memory (any of the encodings above).
    bool LoadFromBytes(std::string_view bytes);

private:
    static void WriteNode(CXMLNode& node, pugi::xml_node element);

    std::unique_ptr<pugi::xml_document> document_;
    std::unique_ptr<CXMLNode> root_;
};

// UTF-8 <-> UTF-16 for the wide accessors. Each byte that is no UTF-8 becomes U+FFFD, as the
// converters of platform/base read it; the escape of an undecodable CP936 byte is kept.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

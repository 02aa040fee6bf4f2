#pragma once
// Small DXF drawings written for the tests: group pairs put together section by section.
#include <charconv>
#include <string>

#include "tests/support/TempFolder.h"

namespace dxftest {

inline std::string P(int code, const std::string& value) { return std::to_string(code) + "\n" + value + "\n"; }

// Numbers as a DXF writes them, whatever the process locale.
inline std::string Num(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

inline std::string Line(const std::string& layer, double x1, double y1, double x2, double y2,
                        const std::string& extra = "")
{
    return P(0, "LINE") + P(8, layer) + extra + P(10, Num(x1)) + P(20, Num(y1)) + P(30, "0") + P(11, Num(x2)) +
           P(21, Num(y2)) + P(31, "0");
}

// Line number i of a drawing as a CAD program writes it: handle, owner, subclass markers and
// coordinates to the last digit, about 130 bytes. Lines run in rows of 500.
inline std::string WrittenLine(int i)
{
    char handle[16];
    const auto h = std::to_chars(handle, handle + sizeof handle, 0x1000 + i, 16);
    const double x = 1000.0 + (i % 500) * 12.3456789, y = 2000.0 + (i / 500) * 7.654321;
    return P(0, "LINE") + P(5, std::string(handle, h.ptr)) + P(330, "1F") + P(100, "AcDbEntity") + P(8, "Outline") +
           P(100, "AcDbLine") + P(10, Num(x)) + P(20, Num(y)) + P(30, "0.0") + P(11, Num(x + 3.3333333)) +
           P(21, Num(y + 1.1111111)) + P(31, "0.0");
}

struct Dxf {
    std::string header;    // pairs after "0 SECTION 2 HEADER"
    std::string tables;    // whole TABLE records
    std::string blocks;    // whole BLOCK ... ENDBLK records
    std::string entities;

    std::string Text() const
    {
        std::string s = P(0, "SECTION") + P(2, "HEADER") + header + P(0, "ENDSEC");
        s += P(0, "SECTION") + P(2, "TABLES") + tables + P(0, "ENDSEC");
        s += P(0, "SECTION") + P(2, "BLOCKS") + blocks + P(0, "ENDSEC");
        s += P(0, "SECTION") + P(2, "ENTITIES") + entities + P(0, "ENDSEC");
        return s + P(0, "EOF");
    }

    void AddLayer(const std::string& name, int color, int flags = 0, const std::string& linetype = "CONTINUOUS")
    {
        layers += P(0, "LAYER") + P(2, name) + P(70, std::to_string(flags)) + P(62, std::to_string(color)) +
                  P(6, linetype);
        RebuildTables();
    }
    void AddLinetype(const std::string& name, const std::string& dashPairs)
    {
        linetypes += P(0, "LTYPE") + P(2, name) + P(70, "0") + P(3, name) + P(72, "65") + dashPairs;
        RebuildTables();
    }
    void AddBlock(const std::string& name, const std::string& content, double bx = 0, double by = 0)
    {
        blocks += P(0, "BLOCK") + P(8, "0") + P(2, name) + P(70, "0") + P(10, Num(bx)) + P(20, Num(by)) + P(30, "0") +
                  content + P(0, "ENDBLK");
    }

private:
    void RebuildTables()
    {
        tables.clear();
        if (!linetypes.empty())
            tables += P(0, "TABLE") + P(2, "LTYPE") + linetypes + P(0, "ENDTAB");
        if (!layers.empty())
            tables += P(0, "TABLE") + P(2, "LAYER") + layers + P(0, "ENDTAB");
    }
    std::string layers;
    std::string linetypes;
};

using testsupport::TempFolder;

} // namespace dxftest

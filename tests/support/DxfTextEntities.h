// The TEXT entities of an ASCII DXF file written in code page 936, as a reader of the drawing sees
// them: where each stands and what it says (in UTF-8).
#pragma once

#include "platform/base/Encoding.h"
#include "platform/base/Numbers.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace testsupport {

struct DxfText {
    double x = 0, y = 0; // the insertion point (groups 10 and 20)
    std::string text;    // group 1
};

inline std::vector<DxfText> DxfTextEntities(const std::string& cp936)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < cp936.size();) {
        std::size_t end = cp936.find('\n', start);
        if (end == std::string::npos)
            end = cp936.size();
        std::string line = cp936.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    std::vector<DxfText> texts;
    bool inText = false;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        const int code = std::atoi(lines[i].c_str());
        const std::string& value = lines[i + 1];
        if (code == 0) {
            inText = value == "TEXT";
            if (inText)
                texts.emplace_back();
        } else if (inText && code == 10) {
            texts.back().x = platform::CAtof(value);
        } else if (inText && code == 20) {
            texts.back().y = platform::CAtof(value);
        } else if (inText && code == 1) {
            texts.back().text = platform::Cp936ToUtf8(value);
        }
    }
    return texts;
}

} // namespace testsupport

#pragma once
// The staged sample catalogue for the chart tests, and pictures with fixed text metrics (every
// character 6 pixels wide, every text 10 high).
#include "tests/classic/selection/SelectionFixture.h"
#include "tests/output/charts/ChartPixels.h"
#include "tests/output/charts/FixedCanvas.h"

#include <algorithm>
#include <string>

namespace classic::test {

inline const TextCall* FindText(const TextLog& log, const std::string& text)
{
    auto it = std::find_if(log.begin(), log.end(), [&](const TextCall& t) { return t.text == text; });
    return it == log.end() ? nullptr : &*it;
}

inline int CountTexts(const TextLog& log, const std::string& text)
{
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const TextCall& t) { return t.text == text; }));
}

inline const TextLog& TextsOf(Picture& p)
{
    return static_cast<FixedCanvas&>(*p.canvas).Texts();
}

} // namespace classic::test

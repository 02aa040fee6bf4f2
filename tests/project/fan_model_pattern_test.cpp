// The catalogue's fan-model patterns, by which accessory variants and outline rows name the
// candidates they fit.
#include "project/CatalogueLookup.h"
#include "selection/Calresultunit.h"

#include <gtest/gtest.h>

namespace {

TEST(FanModelPattern, ListsOfPatternsMatchedTokenByTokenAgainstTheCandidatesTexts)
{
    CResultRecord candidate;
    candidate.SetText(0, "KT4-72");
    candidate.SetText(1, "A");
    candidate.SetText(2, "4.5");
    struct Case {
        const char* patterns;
        bool fits;
    };
    const Case cases[] = {
        {"KT4-72", true},
        {"KT4-72_A_4.5", true},
        {"KT4-72_?_4.5", true},          // "?" takes any text of its slot
        {"?", true},
        {"KT4-72_A_4", false},           // whole texts, not their beginnings
        {"kt4-72", false},               // case counts
        {"KT4-72_B;KT4-72_A", true},     // either pattern of a list
        {"KT11-74;;MOXT", false},        // empty pieces dropped, none matches
        {";KT4-72_", true},              // empty pieces and tokens dropped
        {"", false},                     // an empty list fits nothing
        {"KT4-72_A_4.5_?_?_?_?_?_?_?_?_?_?_?_?_?_?_?_?_?_?", false}, // more tokens than texts
    };
    for (const Case& c : cases)
        EXPECT_EQ(project::FanModelFits(c.patterns, candidate), c.fits) << '"' << c.patterns << '"';
}

} // namespace

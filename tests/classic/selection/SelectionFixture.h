#pragma once
// The staged sample catalogue, opened once for the selection tests, and helpers over the global
// candidate list.
#include "classic/catalogue/ParaData.h"
#include "classic/selection/ClassicKernel.h"
#include "classic/selection/ResultRecord.h"
#include "classic/selection/Selections.h"
#include "tests/classic/catalogue/ClassicFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace classic::test {

inline CParaData& SampleCatalogue()
{
    static CParaData* data = [] {
        auto* d = new CParaData;
        d->OpenAll(StagedCataloguePath());
        return d;
    }();
    return *data;
}

// The belt duty the drive tests design for: the sample's KT4-72 A at 8000 m3/h and 700 Pa, as
// Norvo's main window asks for its air-conditioning centrifugal fans. `margin`: -1 for the series'
// safety rows, otherwise the motor margin in percent.
inline BeltSelectionRequest SampleBeltDuty(double margin = -1)
{
    BeltSelectionRequest request;
    request.category = "空调离心风机";
    request.fanUse = "通风";
    request.seriesList = "KT4-72";
    request.subTypeList = "A";
    request.flow = 8000;
    request.pressure = 700;
    request.margin = margin;
    return request;
}

// A copy of the global candidate list as it is now.
inline std::vector<CResultRecord> Candidates()
{
    std::vector<CResultRecord> copy;
    CCalResult& list = TheCalResult();
    for (int i = 0; i < list.Count(); ++i) {
        copy.emplace_back();
        copy.back().Assign(*list.Get(i));
    }
    return copy;
}

// Runs a selection twice, with the skipping searches and with the point-by-point ones, and
// expects the very same candidates; returns them.
template <typename Run>
std::vector<CResultRecord> SelectBothWays(Run run)
{
    run();
    std::vector<CResultRecord> fast = Candidates();
    {
        ScopedLiteralSearches literal;
        run();
    }
    std::vector<CResultRecord> literal = Candidates();
    EXPECT_EQ(fast.size(), literal.size());
    for (std::size_t i = 0; i < fast.size() && i < literal.size(); ++i)
        EXPECT_TRUE(fast[i] == literal[i]) << "candidate " << i << " " << fast[i].Text(0) << " " << fast[i].Text(1)
                                           << " " << fast[i].Text(2);
    return fast;
}

} // namespace classic::test

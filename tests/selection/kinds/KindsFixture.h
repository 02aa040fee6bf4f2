#pragma once
// The staged sample catalogue in the process-wide data manager, as the engines read it, and small
// helpers over the global candidate list.
#include "common/catalogue/DataMgr.h"
#include "selection/Calresultunit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class SampleCatalogueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(TheDataMgr().Load(NORVO4_DIR "/")); }
    void SetUp() override { GlobalCalResult().Clear(); }

    static std::vector<CResultRecord*> Candidates()
    {
        std::vector<CResultRecord*> out;
        for (int i = 0; i < GlobalCalResult().GetCount(); ++i)
            out.push_back(GlobalCalResult().GetItem(i));
        return out;
    }
};

// The series entry as the driver reads it.
struct SeriesEntry {
    std::string nameR, nameTemplate;
    int minSpeed = 0, maxSpeed = 0;
    double presDown = 0, presUp = 0;
};

inline SeriesEntry ReadEntry(const char* typeCode, const char* name)
{
    CMyList<CMyRecord> rows(false);
    TheDataMgr().Table(catalogue::SlotSeriesEntries).Select(&rows, typeCode, name);
    SeriesEntry e;
    if (rows.Count() < 1)
        return e;
    const CMyRecord* r = rows.Get(0);
    e.nameR = r->GetText("name_r");
    e.nameTemplate = r->GetText("nametype");
    e.minSpeed = r->GetInt("minsped");
    e.maxSpeed = r->GetInt("maxsped");
    e.presDown = r->GetDouble("PresDown");
    e.presUp = r->GetDouble("PresUp");
    return e;
}

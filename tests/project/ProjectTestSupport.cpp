/*
 * Loads the catalogue once for the process and gives each test a fresh untitled project, with the
 * program folder and curve picture inside that test's temporary folder; both are undone
 * afterwards. FullCandidate builds a candidate with every text and value slot set.
 */
#include "tests/project/ProjectTestSupport.h"

namespace projecttest {

void ProjectTest::SetUpTestSuite()
{
    // A static local, so the catalogue is loaded only by the first suite; every later suite reuses
    // that result and only repeats the check.
    static const bool loaded = TheDataMgr().Load(NORVO4_DIR "/");
    ASSERT_TRUE(loaded);
}

void ProjectTest::SetUp()
{
    platform::SetProgramFolder(folder.Path());
    settings.curvePicturePath = folder.Path() + "drawline.bmp";
    settings.runStamp = "1234";
    // Made new before and after each test, so no item or unit choice of one test reaches the next.
    Project().NewUntitled();
}

void ProjectTest::TearDown()
{
    Project().NewUntitled();
    platform::SetProgramFolder({});
}

CResultRecord FullCandidate(int kind, const std::string& series, const std::string& model)
{
    CResultRecord r;
    r.kind = kind;
    for (int t = 0; t < ResultTextCount; ++t) {
        for (int i = 0; i < ResultTextSize; ++i)
            r.texts[t][i] = static_cast<char>((i * 7 + t) % 200 + 1);
        r.texts[t][20 + t] = 0; // a short text with leftover bytes behind its terminator
    }
    r.SetText(0, series);
    // Needs series.size() + 5 to lie inside the text.
    r.texts[0][series.size() + 5] = 'x'; // SetText zero-fills; put garbage back behind the terminator
    r.SetText(1, model);
    r.SetText(9, model + " 风机");
    for (int v = 0; v < ResultValueCount; ++v)
        r.values[v] = v * 1.25 + kind;
    return r;
}

} // namespace projecttest

#pragma once
// What the project model's tests share: the staged sample catalogue in the process-wide data
// manager, tables of it replaced for one test, settings of the run, scripted dialogs, a temporary
// program folder and the one project made new around every test.
#include "common/catalogue/CatalogueLayout.h"
#include "common/catalogue/CatalogueWriter.h"
#include "common/catalogue/DataMgr.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"
#include "tests/support/ScopedTable.h"
#include "tests/support/TempFolder.h"
#include "tools/projectfile/ProjectFileGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace projecttest {

// Catalogue tables given in the test, replacing one slot of the process-wide catalogue for a scope
// (tests/support/ScopedTable.h).
using testsupport::Column;
using testsupport::ScopedTable;

class ProjectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    FanSelProject& Project() { return TheFanSelProject(); }
    std::string Generate(const std::string& json) { return projectgen::GenerateProjectFile(json); }

    testsupport::TempFolder folder;
    project::ScopedProjectSettings settings;
    platform::ScopedScriptedDialogs dialogs;
};

// A candidate whose slots are all set: texts with leftover bytes behind their terminators, values
// that differ per slot.
CResultRecord FullCandidate(int kind, const std::string& series, const std::string& model);

} // namespace projecttest

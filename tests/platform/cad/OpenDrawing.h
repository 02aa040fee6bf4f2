#pragma once
// A drawing written in a test, read as the library reads a file.
#include "platform/cad/DxfDrawing.h"
#include "tests/platform/cad/DxfFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dxftest {

// The drawing of these entities and blocks (whole records, as Dxf takes them); null, with a failed
// expectation that says why, when it does not open.
inline std::unique_ptr<cadimage::Drawing> OpenDrawing(const std::string& entities, const std::string& blocks = "")
{
    Dxf dxf;
    dxf.blocks = blocks;
    dxf.entities = entities;
    TempFolder folder;
    platform::UserText error;
    auto d = cadimage::Drawing::Load(folder.Write("drawing.dxf", dxf.Text()), {}, error);
    EXPECT_TRUE(d) << error.Shown();
    return d;
}

} // namespace dxftest

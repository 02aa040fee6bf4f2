// The programs as a newcomer meets them: `make run` builds only the programs and their folders,
// and a program started where no display can be opened says so in one line.
#include "tests/support/WaitFor.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Parses the whole file as JSON; a missing or malformed file makes the parse throw, which fails
// the test.
nlohmann::json ReadJson(const fs::path& file)
{
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// Every target that building `root` builds, by name, from CMake's own account of the build.
std::set<std::string> TargetsBuiltBy(const fs::path& reply, const std::string& root)
{
    // CMake's file API names its reply indexes so that the lexicographically greatest "index-"
    // file is the newest reply; an empty `index` means none has been taken yet.
    fs::path index;
    for (const auto& entry : fs::directory_iterator(reply))
        if (entry.path().filename().string().rfind("index-", 0) == 0 && (index.empty() || entry.path() > index))
            index = entry.path();
    const nlohmann::json codemodel =
        ReadJson(reply / ReadJson(index)["reply"]["codemodel-v2"]["jsonFile"].get<std::string>());
    std::map<std::string, std::string> nameById;
    std::map<std::string, std::vector<std::string>> dependsOn;
    // Only the first configuration is read, and a target's dependencies are recorded by id, since
    // names are looked up only after all targets are known.
    for (const auto& target : codemodel["configurations"][0]["targets"]) {
        const std::string id = target["id"];
        nameById[id] = target["name"];
        const nlohmann::json details = ReadJson(reply / target["jsonFile"].get<std::string>());
        // A target with no "dependencies" key gets an empty array, so it adds no edges.
        for (const auto& dependency : details.value("dependencies", nlohmann::json::array()))
            dependsOn[id].push_back(dependency["id"]);
    }
    // If no target is named `root`, rootId stays empty and the walk below returns an empty set.
    std::string rootId;
    for (const auto& [id, name] : nameById)
        if (name == root)
            rootId = id;
    // Depth-first walk from the root; `seen` makes shared or cyclic dependencies visit once, and
    // the root's own name is included in the result.
    std::set<std::string> seen, names;
    std::vector<std::string> open{rootId};
    while (!open.empty()) {
        const std::string id = open.back();
        open.pop_back();
        if (id.empty() || !seen.insert(id).second)
            continue;
        names.insert(nameById[id]);
        for (const std::string& next : dependsOn[id])
            open.push_back(next);
    }
    return names;
}

// Strips the variables an outer make exports, so a test run from within make does not hand its
// flags, level or overrides to the nested `make -n`.
QProcessEnvironment WithoutMake()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"MAKEFLAGS", "MFLAGS", "MAKELEVEL", "MAKEOVERRIDES"})
        env.remove(name);
    return env;
}

TEST(MakeRun, BuildsTheProgramsAndTheirFoldersButNoTests)
{
    // What `make run` would do, without doing it.
    QProcess make;
    make.setProcessEnvironment(WithoutMake());
    // `-n` makes make print the commands of `run` without running them.
    make.start("make", {"-n", "-C", NORVO_SOURCE_DIR, "run", QString("BUILD=") + NORVO_BINARY_DIR});
    ASSERT_TRUE(testsupport::Ends(make, "make -n run"));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    std::vector<std::string> builds;
    for (const QString& line : QString::fromUtf8(make.readAllStandardOutput()).split('\n'))
        if (line.trimmed().startsWith("cmake --build"))
            builds.push_back(line.trimmed().toStdString());
    // Exactly one `cmake --build` line must appear, and it must build the `programs` target.
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_NE(builds[0].find("--target programs"), std::string::npos) << builds[0];

    const fs::path reply = fs::path(NORVO_BINARY_DIR) / ".cmake/api/v1/reply";
    // The file API reply exists only after a configure that requested it.
    if (!fs::exists(reply))
        GTEST_SKIP() << "this build tree has no CMake account of its targets yet; configure it again";
    const std::set<std::string> built = TargetsBuiltBy(reply, "programs");
    for (const char* needed : {"Norvo4", "Norvo", "Drawlo", "Renovo", "CADImage", "stage", "norvo_catalogue_compiler",
                               "norvo_pictures"})
        EXPECT_TRUE(built.count(needed)) << needed;
    for (const std::string& name : built) {
        // `rfind(prefix, 0) == 0` tests for a leading prefix, so no test or bench target may be
        // reached from `programs`.
        EXPECT_NE(name.rfind("test_", 0), 0u) << name;
        EXPECT_NE(name.rfind("bench_", 0), 0u) << name;
        EXPECT_NE(name, "norvo_test_support");
    }
}

TEST(ProgramStart, WithoutADisplayEachProgramEndsWithOneClearLine)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    // With both display variables gone, forcing the xcb platform makes Qt try X and fail, rather
    // than choosing some other platform.
    env.insert("QT_QPA_PLATFORM", "xcb");
    for (const std::string& program : {std::string(NORVO4_DIR) + "/Norvo4", std::string(NORVO4_DIR) + "/Drawlo",
                                       std::string(NORVO4_DIR) + "/Renovo", std::string(NORVO_CLASSIC_DIR) + "/Norvo"}) {
        SCOPED_TRACE(program);
        QProcess run;
        run.setProcessEnvironment(env);
        run.setWorkingDirectory(QString::fromStdString(fs::path(program).parent_path().string()));
        run.start(QString::fromStdString(program), {});
        ASSERT_TRUE(testsupport::Ends(run, program + " without a display"));
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << "ended, not aborted";
        // A normal exit with code 1, not a crash or signal, is the required outcome.
        EXPECT_EQ(run.exitCode(), 1);
        // Stderr and stdout are joined and trimmed, so the message counts as one line whichever
        // channel carries it.
        const QString out = QString::fromUtf8(run.readAllStandardError() + run.readAllStandardOutput());
        const QStringList lines = out.trimmed().split('\n');
        ASSERT_EQ(lines.size(), 1) << out.toStdString();
        const std::string line = lines[0].toStdString();
        // The line must begin with the program's file name followed by ": ".
        EXPECT_EQ(line.rfind(fs::path(program).filename().string() + ": ", 0), 0u) << line;
        for (const char* said : {"display", "DISPLAY is not set", "xvfb-run"})
            EXPECT_NE(line.find(said), std::string::npos) << said << " in " << line;
    }
}

} // namespace

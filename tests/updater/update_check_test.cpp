// The silent release check: what the server publishes, what the program folder says, and what is
// left on disk.
#include "platform/base/Paths.h"
#include "tests/updater/UpdaterFixture.h"
#include "updater/RenovoUpdate.h"

#include <gtest/gtest.h>

#include <filesystem>

using updatertest::UpdateSite;

// Each row gets a fresh UpdateSite, so no local.ini or downloaded config carries over from the row
// before. Dates compare by value, not by text: "2014-08-01" and "2014-8-1" are equal and give no
// offer.
TEST(UpdateCheck, OffersOnlyAReleaseLaterThanTheInstalledOne)
{
    struct Case {
        const char* installed;
        const char* published;
        bool offered;
    };
    const std::vector<Case> table = {
        {"2014-08-01", "2014-8-2", true},
        {"2014-08-01", "2014-8-1", false},   // equal in another spelling
        {"2014-08-01", "2014-7-31", false},
        {"2014-08-01", "2014-8", false},     // unparsable published date counts as 0
        {"2014-8", "2014-8-1", true},        // unparsable installed date counts as 0
        {"garbage", "2012-1-1", true},
        {"2014--8-1", "2014-8-1", false},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(std::string(c.installed) + " / " + c.published);
        UpdateSite site;
        site.WriteLocalIni(c.installed);
        site.Publish(c.published);
        renovo::CRenovoUpdate update(site.Folder());
        EXPECT_EQ(update.CheckForNewRelease(), c.offered);
        // The downloaded config stays under upgrade/ whether the release is offered or not.
        EXPECT_TRUE(platform::FileExists(site.program.File("upgrade/config.txt")));
    }
}

// The published config has no [time] date, and it counts as a release of 2012-1-1. An install of
// 2011-12-31 is older and is offered it, while an install of 2012-1-1 is equal and is not.
TEST(UpdateCheck, ConfigWithoutADateCountsAsTheFirstRelease)
{
    UpdateSite site;
    site.server.Set("/config.txt", testsupport::HttpRoute{200, "[other]\r\nkey=1\r\n"});
    site.WriteLocalIni("2011-12-31");
    renovo::CRenovoUpdate update(site.Folder());
    EXPECT_TRUE(update.CheckForNewRelease());
    // The same object gives a different answer after local.ini is rewritten, so each check reads
    // the file again.
    site.WriteLocalIni("2012-1-1");
    EXPECT_FALSE(update.CheckForNewRelease());
}

// Nothing is left on disk: no file, and no "upgrade" folder, which is made only for bytes that
// arrive (and removed again when they do not make a whole file).
TEST(UpdateCheck, AnyFailureOfTheServerEndsSilentlyWithoutAFile)
{
    struct Case {
        const char* what;
        std::optional<testsupport::HttpRoute> route; // none: not published (404)
        // When set, local.ini is rewritten to a loopback port with nothing listening, so the
        // connection itself fails.
        bool serverDown;
    };
    const std::vector<Case> table = {
        {"not published", std::nullopt, false},
        {"server error", testsupport::HttpRoute{500, "[time]\r\ndate=2099-1-1\r\n"}, false},
        {"redirect", testsupport::HttpRoute{302, "[time]\r\ndate=2099-1-1\r\n", {{"Location", "/elsewhere"}}}, false},
        {"empty", testsupport::HttpRoute{200, ""}, false},
        {"too big", testsupport::HttpRoute{200, std::string(100 * 1024, 'x')}, false},
        {"cut short", testsupport::HttpRoute{200, "[time]\r\ndate=2099-1-1\r\n", {}, false, 1000}, false},
        {"server down", std::nullopt, true},
    };
    // Every row must end with no offer and no upgrade folder. The bytes that reach the disk, if
    // any, are removed again.
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        UpdateSite site;
        site.WriteLocalIni("2014-8-1");
        if (c.route)
            site.server.Set("/config.txt", *c.route);
        if (c.serverDown)
            site.program.Write("local.ini", "[url]\r\nbase=http://127.0.0.1:" +
                                                std::to_string(testsupport::LoopbackHttpServer::UnusedPort()) + "/\r\n");
        renovo::CRenovoUpdate update(site.Folder());
        EXPECT_FALSE(update.CheckForNewRelease());
        EXPECT_FALSE(platform::DirectoryExists(site.program.File("upgrade")));
    }
    // A folder that was there before stays.
    UpdateSite site;
    site.WriteLocalIni("2014-8-1");
    // The folder exists before the check. It must survive the failure and hold nothing afterwards.
    std::filesystem::create_directory(site.program.File("upgrade"));
    renovo::CRenovoUpdate update(site.Folder());
    EXPECT_FALSE(update.CheckForNewRelease());
    EXPECT_TRUE(platform::DirectoryExists(site.program.File("upgrade")));
    EXPECT_TRUE(std::filesystem::is_empty(site.program.File("upgrade")));
}

TEST(UpdateCheck, WithoutLocalIniOrWithAnUnsafeAddressNoServerIsAsked)
{
    UpdateSite site;
    site.Publish("2099-1-1");
    {
        // With no local.ini, the settings fall back to a 2012-1-1 install, an empty base address
        // and kestrane.msi. An empty base means no request is made, even though a 2099 release is
        // published.
        renovo::CRenovoUpdate update(site.Folder());
        EXPECT_FALSE(update.CheckForNewRelease());
        EXPECT_EQ(update.Settings().installedDateText, "2012-1-1");
        EXPECT_EQ(update.Settings().baseAddress, "");
        EXPECT_EQ(update.Settings().installerName, "kestrane.msi");
    }
    const std::string port = std::to_string(site.server.Port());
    // Both addresses use the live server's port, but one names a host other than loopback and the
    // other a scheme other than http. Both must be refused before any request.
    for (const std::string& base : {"http://updates.example.com:" + port + "/", "ftp://127.0.0.1:" + port + "/"}) {
        site.program.Write("local.ini", "[url]\r\nbase=" + base + "\r\n");
        renovo::CRenovoUpdate update(site.Folder());
        EXPECT_FALSE(update.CheckForNewRelease()) << base;
    }
    // An installer name that is no plain file name is not offered.
    for (const char* name : {"../kestrane.msi", "sub/kestrane.msi", "a b.msi", "..", "x;rm"}) {
        // Each name has a separator, a blank, a parent reference or a shell character, and none of
        // them is offered.
        site.WriteLocalIni("2012-1-1", name);
        renovo::CRenovoUpdate update(site.Folder());
        EXPECT_FALSE(update.CheckForNewRelease()) << name;
    }
    // None of the checks above reached the server.
    EXPECT_TRUE(site.server.Requests().empty());
}

TEST(UpdateCheck, AMissingUpgradeFolderIsMadeAndAnOldConfigIsReplaced)
{
    UpdateSite site;
    site.WriteLocalIni("2014-8-1");
    site.Publish("2014-9-1");
    // A stale config from 2000 sits in upgrade/ before the check. The check must overwrite it with
    // the published one.
    site.program.Write("upgrade/config.txt", "[time]\r\ndate=2000-1-1\r\n");
    renovo::CRenovoUpdate update(site.Folder());
    EXPECT_TRUE(update.CheckForNewRelease());
    EXPECT_NE(site.program.Read("upgrade/config.txt").find("2014-9-1"), std::string::npos);
    // The published hash must match the installer that the site serves.
    EXPECT_EQ(update.PublishedSha256(), updatertest::Sha256Hex(site.installer));
}

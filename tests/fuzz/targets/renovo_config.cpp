// Renovo's "config.txt", which the update server publishes: the release's date and the installer's
// checksum, read as the update check reads them.
#include "tests/fuzz/targets/FuzzInput.h"
#include "updater/PublishedRelease.h"
#include "updater/ReleaseDate.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const renovo::PublishedRelease release = renovo::ReadPublishedRelease(fuzz::WriteInput(data, size, "config.txt"));
    int date = 0;
    if (release.date != 0 && (!renovo::ParseDate(date, renovo::FormatDate(release.date)) || date != release.date))
        fuzz::Fail("a published release date does not read back from its own text");
    return 0;
}

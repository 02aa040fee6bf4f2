/*
 * Thin look-ups over the process-wide catalogue tables: keyed record selection, the first record
 * of a selection, language-specific field names, and matching a result candidate's texts against
 * fan-model patterns.
 */
#include "project/CatalogueLookup.h"

#include "project/ProjectSettings.h"
#include "selection/Cal_kernel.h"
#include "selection/Calresultunit.h"

#include <array>

namespace project {

bool SelectRecords(CMyList<CMyRecord>& out, int slot, std::string_view indexName,
                   std::initializer_list<std::string_view> keys)
{
    std::array<std::string_view, 10> k;
    // Slots after the given keys hold the null marker, so they end the key list; keys past the
    // tenth are dropped.
    k.fill(hc::NullStringMarker);
    std::size_t i = 0;
    for (std::string_view key : keys)
        if (i < k.size())
            k[i++] = key;
    return TheDataMgr().Table(slot).SelectByIndex(indexName, &out, k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7],
                                                  k[8], k[9]);
}

const CMyRecord* FirstRecord(int slot, std::string_view indexName, std::initializer_list<std::string_view> keys)
{
    CMyList<CMyRecord> rows(false);
    SelectRecords(rows, slot, indexName, keys);
    // The list does not own its records, so the pointer refers to the table's record rather than
    // to this local list.
    return rows.Count() > 0 ? rows.Get(0) : nullptr;
}

std::string LanguageField(std::string_view base)
{
    return CurrentProjectSettings().LanguageCode() + "_" + std::string(base);
}

bool FanModelPatternMatches(std::string_view pattern, const CResultRecord& candidate)
{
    CMyList_S<std::string> tokens;
    SplitToList(pattern, tokens, '_');
    // Each token is compared with the candidate's text in the same slot.
    if (tokens.Count() > ResultTextCount)
        return false;
    bool all = true;
    int slot = 0;
    tokens.ForEach([&](const std::string& token) {
        // Example: "A_?_C" matches a candidate whose slot 0 is "A" and slot 2 is "C", whatever
        // slot 1 holds.
        if (all && token != "?" && token != candidate.Text(slot))
            all = false;
        ++slot;
    });
    return all;
}

bool FanModelFits(std::string_view patterns, const CResultRecord& candidate)
{
    CMyList_S<std::string> list;
    SplitToList(patterns, list, ';');
    bool fits = false;
    // The || skips the remaining patterns once one has matched.
    list.ForEach([&](const std::string& pattern) { fits = fits || FanModelPatternMatches(pattern, candidate); });
    return fits;
}

} // namespace project

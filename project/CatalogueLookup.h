#pragma once
// Look-ups of the project model in the process-wide catalogue: records of a table's index under
// up to ten keys (keys not given end the list, so everything below the given ones matches), in
// the order the index returns them.
#include "common/catalogue/DataMgr.h"

#include <initializer_list>
#include <string>
#include <string_view>

class CResultRecord;

namespace project {

// Fills `out` (made non-owning) with the records; an empty index name is the table's default index.
bool SelectRecords(CMyList<CMyRecord>& out, int slot, std::string_view indexName,
                   std::initializer_list<std::string_view> keys = {});
// The first of those records, or null.
const CMyRecord* FirstRecord(int slot, std::string_view indexName, std::initializer_list<std::string_view> keys);
// The field name of a catalogue text in the run's language: "<language>_<base>" ("cn_name").
std::string LanguageField(std::string_view base);

// A fan-model pattern of the catalogue: "_"-separated tokens (empty ones dropped), each "?" or the
// exact text of the candidate's text slot of its place. A pattern of more tokens than a candidate
// has texts matches nothing; one without tokens matches every candidate.
bool FanModelPatternMatches(std::string_view pattern, const CResultRecord& candidate);
// A ";"-separated list of such patterns (empty ones dropped): true when one of them matches, so an
// empty list never does.
bool FanModelFits(std::string_view patterns, const CResultRecord& candidate);

} // namespace project

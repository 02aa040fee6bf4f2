#pragma once
// Writes Norvo's project files ("*.qnz", word "GARVEN") from a readable JSON description, byte by
// byte as the format lays them out, independently of the project model: fixtures of every version,
// damaged files and golden bytes are made from descriptions, never edited as binaries.
//
// The description (every key optional; defaults are those of a new project and a new item, with
// creation times 0 and an empty fan use):
//   "magic": text                      instead of "GARVEN" (a text, or {"length": L, "hex": "..."})
//   "version": 109                     format version written; the customer block is written
//                                      when it is above 100 unless "customerBlock" says otherwise
//   "header": { field: value, ... }    "Name", "CreateTime", "CreateUser", "Remark", "Customer",
//                                      "LinkMan", "Tel", "Fax"
//   "items": [ { field: value } ]      item records by the fields' names ("Index", "EquipmentNo",
//                                      ..., "BearingLifeL10", "DrawingName", "Selected"); "kind":
//                                      the int32 written before the record (default: "Kind");
//                                      "reserved": the record's always-empty text;
//                                      "Poles"/"BeltSections": four flags; "Parts": [{"Brand",
//                                      "Part", "Spec", "Quantity"}]; "KeyValues": [[key, value]] in
//                                      the order given; "Results": [candidate]; "BeltDriveResult":
//                                      candidate
//   "<list>Count": n                   the count written before a list ("itemsCount", "PartsCount",
//                                      "KeyValuesCount", "ResultsCount") instead of its length
//   "cutAt": n                         keeps only the first n bytes
//   "appendHex": "..."                 bytes added at the end
// A candidate: {"kind": 0, "texts": {"1": "model"}, "textBytes": {"3": "hex"}, "values": {"0": 1450}}.
#include <string>
#include <string_view>

namespace projectgen {

// The file's bytes; raises platform::Exception naming the fault of a malformed description.
std::string GenerateClassicProjectFile(std::string_view jsonDescription);

} // namespace projectgen

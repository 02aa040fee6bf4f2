#pragma once
// Writes Norvo4 project files ("*.qnz") from a readable JSON description, byte by byte as the
// format lays them out, independently of the project model: fixtures of every version (4, 5, 6),
// damaged files and golden bytes are made from descriptions, never edited as binaries.
//
// The description (every key optional; defaults are those of a new project and a new item):
//   "version": 6                       format version written (the view block exists from 5 on)
//   "signature": text                  instead of the project signature
//   "view": [["curvetype", "1"]]       view settings in the order given; numbers in version 5
//   "header": { field: value, ... }    fields of the header block by their names ("projectName",
//                                      "createTime", ..., "brandByPart": [[part, brand], ...]);
//                                      "smartSettings": false leaves out the block's last rows
//   "items": [ { field: value, ... } ] item records by field name; "series": [{"name", "models"}],
//                                      "displayMap"/"accessories": [[key, value], ...] in the order
//                                      given, "candidates": [candidate, ...], "beltDrive": candidate,
//                                      "reserved": the record's always-empty text, "drawingName2"
//                                      (default: "drawingName")
//   "<list>Count": n                   the count written before a list ("seriesCount", "modelsCount",
//                                      "candidatesCount", "itemsCount", ...) instead of its length
//   "noItemCount": true                ends the file after the header (no item count)
//   "cutAt": n                         keeps only the first n bytes
//   "appendHex": "..."                 bytes added at the end
// A candidate: {"kind": 0, "texts": {"1": "model"}, "textBytes": {"3": "hex"}, "values": {"0": 1450}};
// "textBytes" gives a 255-byte text slot's raw bytes (zero-filled behind them).
// A text may also be {"length": L, "hex": "..."}: the length prefix and the bytes as given.
#include <string>
#include <string_view>

namespace projectgen {

// The file's bytes; raises platform::Exception naming the fault of a malformed description.
std::string GenerateProjectFile(std::string_view jsonDescription);

} // namespace projectgen

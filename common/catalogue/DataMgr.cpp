/*
 * Fills the 32 catalogue tables from the files listed in the layout and answers a few look-ups
 * over them. Load walks the files in order. Each file's tables are read from one reader and then
 * indexed, and the file is flagged loaded only after its bytes are read without error. The
 * look-ups first check the flag of the file that holds their slot, and fall back to a default (0,
 * or two poles) when it is unset.
 */
#include "common/catalogue/DataMgr.h"

#include "platform/base/Dialogs.h"
#include "platform/base/Exception.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"

#include <cmath>
#include <limits>

using namespace catalogue;

DataMgr& TheDataMgr()
{
    static DataMgr instance;
    return instance;
}

bool DataMgr::Load(const std::string& dir)
{
    try {
        // The first damaged file ends the loop, so later files are not tried. Loaded files keep
        // their flag, so a second Load reads only files that are still missing or were damaged.
        for (int f = 0; f < FileCount; ++f)
            LoadFile(f, dir);
    } catch (...) {
        return false;
    }
    return true;
}

void DataMgr::LoadFile(int file, const std::string& dir)
{
    const FileLayout& layout = Files[file];
    // Loading either file rebuilds the series-entries "base" index, even when the file was already
    // loaded or is absent. AddIndex replaces an index of the same name.
    const bool addsBaseIndex = file == FileSeries || file == FileBelt;
    if (!loaded_[file]) {
        const std::string path = platform::ResolveCaseInsensitive(dir + std::string(layout.fileName));
        // A missing file keeps its flag unset, so the services fall back to defaults and a later
        // Load tries the file again.
        if (!platform::FileExists(path))
            return;
        platform::FileBytes bytes;
        if (bytes.Open(path)) {
            platform::ByteReader reader(bytes.Bytes());
            try {
                // The tables follow one another in the stream, so each Load must consume exactly
                // its own bytes.
                for (int slot : layout.slotIds) {
                    if (slot < 0)
                        break;
                    CMyTable& table = tables_[slot];
                    table.Load(reader, Slots[slot].keyList);
                    // Named indexes are built after the records, because AddIndex files only the
                    // records already read.
                    for (const NamedIndex& index : Slots[slot].indexes)
                        if (!index.name.empty())
                            table.AddIndex(std::string(index.name), index.keyList);
                }
                if (!bytes.Intact())
                    throw platform::Exception("catalogue file changed while it was read: " + path);
            } catch (...) {
                // A damaged file leaves none of its tables half-filled.
                for (int slot : layout.slotIds)
                    if (slot >= 0)
                        tables_[slot].Clear();
                throw;
            }
        }
        loaded_[file] = true;
    }
    if (addsBaseIndex)
        tables_[SlotSeriesEntries].AddIndex("base", "name");
}

double DataMgr::NextStandardPower(double power) const
{
    if (!loaded_[FileParam])
        return 0;
    CMyList<CMyRecord> rows(false);
    tables_[SlotStandardPowers].Select(&rows);
    // The first row that serves wins, so row order decides, not size. With rows 5.5, 11, 7.5 in
    // that order and power 6, the answer is 11.
    for (int i = 0; i < rows.Count(); ++i) {
        const double p = rows.Get(i)->GetDouble("StdPower");
        if (StandardPowerServes(p, power))
            return p;
    }
    return 0;
}

int DataMgr::GetPoleBySpeed(std::string_view category, double speed) const
{
    if (!loaded_[FileBase])
        return 2;
    // Rounds halves up: 1449.5 becomes 1450.
    const double rounded = std::trunc(speed + 0.5);
    // A speed that is no number, or beyond any band a catalogue can hold, finds no band.
    if (!std::isfinite(rounded) || rounded > std::numeric_limits<int>::max() ||
        rounded < std::numeric_limits<int>::min())
        return 2;
    const int n = static_cast<int>(rounded);
    CMyList<CMyRecord> rows(false);
    // Category is the first key of slot 17's default index, so all of that category's bands come
    // back.
    tables_[SlotPoles].Select(&rows, category);
    for (int i = 0; i < rows.Count(); ++i) {
        const CMyRecord* r = rows.Get(i);
        // Both ends are inclusive, and when bands overlap the first one holding the speed wins.
        if (r->GetFloat("Minrotate") <= n && r->GetFloat("Maxrotate") >= n)
            return r->GetInt("Pole");
    }
    return 2;
}

int DataMgr::ReadNumberedFields(const CMyRecord& record, std::string_view base, int max, std::span<double> out) const
{
    const int limit = std::min<long long>(max, static_cast<long long>(out.size()));
    for (int i = 1; i <= limit; ++i) {
        const double v = record.GetFloat(std::string(base) + platform::IntToStr(i));
        // Example: base "Flow", max 5, an out of size 3 and a zero Flow2 read Flow1 only and give
        // 1; with no zero in Flow1..Flow3 they give 3. A missing field shows a box and throws from
        // GetFloat.
        if (v == 0)
            return i - 1;
        out[i - 1] = v;
    }
    // A non-positive max reads nothing and is returned unchanged.
    return max <= 0 ? max : limit;
}

double DataMgr::GetLastNonZero(const CMyRecord& record, std::string_view base, int n) const
{
    double last = 0;
    for (int i = 1; i <= n; ++i) {
        const double v = record.GetFloat(std::string(base) + platform::IntToStr(i));
        // Example: values 3, 5, 0, 7 with n 4 give 5, and a zero first field gives 0.
        if (v == 0)
            break;
        last = v;
    }
    return last;
}

std::string DataMgr::ExpandTemplate(std::string_view templ, std::span<const std::string> texts,
                                    std::span<const double> values) const
{
    std::string result;
    std::string_view rest = templ;
    bool malformed = false;
    while (!rest.empty()) {
        // Example: "[S0]-[D3]" with text 0 "KT" and value 3 of 4.5 gives "KT-4.50".
        const std::size_t p = rest.find('[');
        if (p == std::string_view::npos) {
            result += rest;
            break;
        }
        result += rest.substr(0, p);
        const std::size_t q = rest.find(']');
        // The first ']' is searched from the start of the rest, so a ']' that stands before the
        // '[' also counts as malformed.
        if (q == std::string_view::npos || q < p) {
            malformed = true;
            break;
        }
        const std::string_view token = rest.substr(p + 1, q - p - 1);
        long long k = -1;
        // Accepts a letter followed by one to nine digits, so the parse cannot overflow; the index
        // ranges are checked below.
        const bool numbered = token.size() >= 2 && (token[0] == 'S' || token[0] == 'D') &&
                              token.find_first_not_of("0123456789", 1) == std::string_view::npos &&
                              token.size() <= 10 && platform::TryParseInt(token.substr(1), k);
        if (!numbered) {
            malformed = true;
            break;
        }
        if (token[0] == 'S') {
            if (k < 0 || k > 9 || k >= static_cast<long long>(texts.size())) {
                malformed = true;
                break;
            }
            result += texts[k];
        } else {
            // A value that is no finite number never reaches a model name.
            if (k < 0 || k > 99 || k >= static_cast<long long>(values.size()) || !std::isfinite(values[k])) {
                malformed = true;
                break;
            }
            result += platform::FormatFixed(values[k], 2);
        }
        rest = rest.substr(q + 1);
    }
    if (malformed) {
        // The box shows the part of the template not yet consumed, starting with the segment that
        // failed.
        platform::MessageBox("Data file error:" + std::string(rest), "Error", platform::MB_ICONWARNING);
        return {};
    }
    return result;
}

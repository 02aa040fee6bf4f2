/*
 * Reads, writes and queries category records and quick-selection rows. A category is its name,
 * then four series-code lists (fan kinds 0 to 3), then keyed text lists. While these are read,
 * Kind records which kinds had codes. A quick-selection row is four int32 bounds and five texts. A
 * key's rows are searched in file order for the first whose bounds hold a duty.
 */
#include "classic/catalogue/CategoryRecords.h"

namespace classic {

void CCategory::NoteKindGiven(int kind)
{
    // The first call sets Kind to the given kind, and any later call makes it MixedKinds. For
    // example, codes under kind 1 only give 1, while codes under kinds 0 and 2 give -1.
    Kind = Kind == NoKind ? kind : MixedKinds;
}

bool CCategory::ReadFrom(ClassicReader& in)
{
    Name = in.Text();
    // Only Kind is reset here. SeriesCodes, KeyedLists and keys_ are appended to as they stand.
    Kind = NoKind;
    for (int k = 0; k < 4; ++k) {
        // Each code text takes at least its 4-byte length.
        const int n = in.Count(4);
        for (int i = 0; i < n && in.Ok(); ++i)
            SeriesCodes[k].Add(in.Text());
        // A count of 0 or less does not note the kind.
        if (n > 0)
            NoteKindGiven(k);
    }
    // Each keyed entry takes at least 8 bytes: the key's length and its list's count.
    const int m = in.Count(8);
    for (int i = 0; i < m && in.Ok(); ++i) {
        const std::string key = in.Text();
        // A repeated key gets a new list. KeyMap then points at the later list, while KeyedLists
        // and keys_ keep both, so writing gives both back.
        CMyList_S<std::string>* list = AddKeyedList(key);
        for (std::string& t : in.TextList())
            list->Add(t);
    }
    return in.Ok();
}

void CCategory::WriteTo(ClassicWriter& out) const
{
    out.Text(Name);
    for (const auto& codes : SeriesCodes)
        WriteTextList(out, codes);
    // AddKeyedList grows KeyedLists and keys_ together, so index i in one matches index i in the
    // other.
    auto& lists = const_cast<CMyList<CMyList_S<std::string>>&>(KeyedLists);
    out.Count(static_cast<std::size_t>(lists.Count()));
    for (int i = 0; i < lists.Count(); ++i) {
        out.Text(keys_[static_cast<std::size_t>(i)]);
        WriteTextList(out, *lists.Get(i));
    }
}

int CCategory::GetSeriesKind(const std::string& code) const
{
    // Kinds are searched from 0 up, so a code listed under two kinds gives the lower kind.
    for (int k = 0; k < 4; ++k)
        if (SeriesCodes[k].IndexOf(code) >= 0)
            return k;
    return -1;
}

CMyList_S<std::string>* CCategory::AddKeyedList(const std::string& key)
{
    auto* list = new CMyList_S<std::string>();
    KeyedLists.Add(list);
    keys_.push_back(key);
    KeyMap.Add(key, list);
    return list;
}

void CCategory::AddSeriesCode(int kind, const std::string& code)
{
    // The kind is noted only when its list goes from empty to non-empty, matching the
    // once-per-non-empty-list rule of reading.
    if (SeriesCodes[kind].Count() == 0)
        NoteKindGiven(kind);
    SeriesCodes[kind].Add(code);
}

bool CFanFirstSel::ReadFrom(ClassicReader& in)
{
    FlowHigh = in.Int();
    FlowLow = in.Int();
    PressureHigh = in.Int();
    PressureLow = in.Int();
    for (std::string& p : Patterns)
        p = in.Text();
    return in.Ok();
}

void CFanFirstSel::WriteTo(ClassicWriter& out) const
{
    out.Int(FlowHigh);
    out.Int(FlowLow);
    out.Int(PressureHigh);
    out.Int(PressureLow);
    for (const std::string& p : Patterns)
        out.Text(p);
}

bool CFanFirstSel::Holds(double flow, double pressure) const
{
    // Every bound is strict. With FlowLow 1000, FlowHigh 2000, PressureLow 200 and PressureHigh
    // 400, the duty (1500, 300) is held, but (2000, 300) is not.
    return static_cast<double>(FlowHigh) > flow && static_cast<double>(FlowLow) < flow &&
           static_cast<double>(PressureHigh) > pressure && static_cast<double>(PressureLow) < pressure;
}

CFanFirstSel* CFanFirstSel_Key::FindRow(double flow, double pressure)
{
    // The first matching row in file order wins, even if later rows also match.
    for (int i = 0; i < Count(); ++i)
        if (Get(i)->Holds(flow, pressure))
            return Get(i);
    return nullptr;
}

} // namespace classic

/*
 * Implements the shared record helpers: the outline size as text, value and text lists kept in
 * CMyList_S, the property map, and a series' three pole-band lists. Every reader clears its target
 * first and fills it in file order. Every writer puts out an int32 count and then the items, in
 * the order the readers take them.
 */
#include "classic/catalogue/CatalogueRecord.h"

#include "platform/base/Numbers.h"

namespace classic {

std::string COutSize::Text() const
{
    // Each dimension is rounded to a whole number. For example, 600.4, 450.6 and 1200 give
    // "600*451*1200".
    return platform::Sprintf("%.0f*%.0f*%.0f", Values[0], Values[1], Values[2]);
}

void ReadValueList(ClassicReader& in, CMyList_S<double>& list)
{
    list.Clear();
    for (double v : in.DoubleList())
        list.Add(v);
}

void WriteValueList(ClassicWriter& out, const CMyList_S<double>& list)
{
    // The list is copied into a vector because the writer takes a contiguous span of doubles.
    out.DoubleList(ValuesOf(list));
}

std::vector<double> ValuesOf(const CMyList_S<double>& list)
{
    // Count and Get are called through a non-const reference. The items themselves are only read.
    auto& walk = const_cast<CMyList_S<double>&>(list);
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(walk.Count()));
    for (int i = 0; i < walk.Count(); ++i)
        values.push_back(walk.Get(i));
    return values;
}

void ReadTextList(ClassicReader& in, CMyList_S<std::string>& list)
{
    list.Clear();
    for (std::string& t : in.TextList())
        list.Add(t);
}

void WriteTextList(ClassicWriter& out, const CMyList_S<std::string>& list)
{
    auto& walk = const_cast<CMyList_S<std::string>&>(list);
    // This writes the same count-then-texts layout that ReadTextList takes back through TextList.
    out.Count(static_cast<std::size_t>(walk.Count()));
    for (int i = 0; i < walk.Count(); ++i)
        out.Text(walk.Get(i));
}

void CPropertyMap::Add(const std::string& key, const std::string& value)
{
    // Both stores get the pair. The map keeps only the last value of a key for lookups, while
    // entries_ keeps repeats too, so WriteTo writes back as many pairs as were read.
    map_.Add(key, value);
    entries_.emplace_back(key, value);
}

void CPropertyMap::ReadFrom(ClassicReader& in)
{
    map_.Clear();
    entries_.clear();
    // Each pair takes at least 8 bytes, one int32 length per text, so a count the remaining bytes
    // cannot hold fails here.
    const int n = in.Count(8);
    for (int i = 0; i < n && in.Ok(); ++i) {
        std::string key = in.Text();
        std::string value = in.Text();
        // A pair whose texts failed is not added. The loop then ends because Ok() is false.
        if (in.Ok())
            Add(key, value);
    }
}

void CPropertyMap::WriteTo(ClassicWriter& out) const
{
    out.Count(entries_.size());
    for (const auto& [key, value] : entries_) {
        out.Text(key);
        out.Text(value);
    }
}

void CSeriesBase::ReadPoleBands(ClassicReader& in)
{
    // The three lists are read low, high, third, the same order WritePoleBands writes them.
    ReadValueList(in, PoleLow);
    ReadValueList(in, PoleHigh);
    ReadValueList(in, PoleThird);
}

void CSeriesBase::WritePoleBands(ClassicWriter& out) const
{
    WriteValueList(out, PoleLow);
    WriteValueList(out, PoleHigh);
    WriteValueList(out, PoleThird);
}

} // namespace classic

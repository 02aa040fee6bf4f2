#pragma once
// What the record classes of Norvo's catalogue share: the outline size, reading and writing lists
// of records and of plain values, and what every series of every kind carries (category
// name, series code, pole bands, property map).
#include "classic/catalogue/ClassicStream.h"
#include "common/MyList.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace classic {

// The outline size of a fan model: three dimensions (mm) in the order the equipment list prints.
struct COutSize {
    static constexpr std::size_t MinBytes = 24;
    std::array<double, 3> Values{};

    void ReadFrom(ClassicReader& in) { in.Doubles(Values); }
    void WriteTo(ClassicWriter& out) const { out.Doubles(Values); }
    // "%.0f*%.0f*%.0f"
    std::string Text() const;
    bool operator==(const COutSize&) const = default;
};

// Reads a list of records into an owning list, which is cleared first. Each record is built by
// make() and read with its ReadFrom; a record whose read fails is dropped and reading stops.
template <typename T, typename Make>
void ReadRecordList(ClassicReader& in, CMyList<T>& list, Make make)
{
    list.Clear();
    const int n = in.Count(T::MinBytes);
    for (int i = 0; i < n && in.Ok(); ++i) {
        std::unique_ptr<T> record = make();
        if (!record->ReadFrom(in))
            return;
        list.Add(record.release());
    }
}

template <typename T>
void ReadRecordList(ClassicReader& in, CMyList<T>& list)
{
    ReadRecordList(in, list, [] { return std::make_unique<T>(); });
}

template <typename T>
void WriteRecordList(ClassicWriter& out, const CMyList<T>& list)
{
    auto& walk = const_cast<CMyList<T>&>(list); // Get moves the cursor only
    out.Count(static_cast<std::size_t>(walk.Count()));
    for (int i = 0; i < walk.Count(); ++i)
        walk.Get(i)->WriteTo(out);
}

void ReadValueList(ClassicReader& in, CMyList_S<double>& list);
void WriteValueList(ClassicWriter& out, const CMyList_S<double>& list);
void ReadTextList(ClassicReader& in, CMyList_S<std::string>& list);
void WriteTextList(ClassicWriter& out, const CMyList_S<std::string>& list);
std::vector<double> ValuesOf(const CMyList_S<double>& list);

// A text-to-text map read as an int32 count of key and value texts: a key read again replaces the
// earlier value. The pairs are also kept in file order, so writing gives the file's bytes back.
class CPropertyMap {
public:
    void Add(const std::string& key, const std::string& value);
    // The value of the key; the empty text when the key is absent.
    std::string Get(const std::string& key) const { return map_.Get(key); }
    bool Exists(const std::string& key) const { return map_.Exists(key); }
    int Count() const { return map_.Count(); }
    const CMyMap<std::string, std::string>& Map() const { return map_; }

    void ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;

private:
    CMyMap<std::string, std::string> map_{std::string()};
    std::vector<std::pair<std::string, std::string>> entries_;
};

// What every series of the four kinds carries. The category name is the name of the category
// the series belongs to; the series code is its key. Pole band q runs from PoleLow[q] to
// PoleHigh[q] (rpm; -1 leaves a side open).
struct CSeriesBase {
    std::string Name;
    std::string Code;
    CPropertyMap Properties;
    CMyList_S<double> PoleLow;
    CMyList_S<double> PoleHigh;
    CMyList_S<double> PoleThird;

    void ReadPoleBands(ClassicReader& in);
    void WritePoleBands(ClassicWriter& out) const;
};

} // namespace classic

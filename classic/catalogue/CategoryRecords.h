#pragma once
// The categories of ".base.para" (which series of each kind belong to a category, and keyed text
// lists for the quick entry) and the quick-selection rows of ".smart.para".
#include "classic/catalogue/CatalogueRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace classic {

class CCategory {
public:
    static constexpr std::size_t MinBytes = 4 + 4 * 4 + 4;
    // Kind: the one kind whose series list was given a positive count, -1 for two or more, -2 for none.
    static constexpr int MixedKinds = -1;
    static constexpr int NoKind = -2;

    std::array<CMyList_S<std::string>, 4> SeriesCodes;  // by fan kind 0 to 3
    std::string Name;
    CMyList<CMyList_S<std::string>> KeyedLists;          // in file order
    CMyMap<std::string, CMyList_S<std::string>*> KeyMap;  // key -> the list read last under it
    std::int32_t Kind = NoKind;

    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;

    // The first kind (0 to 3) whose series list holds the code; -1 when none does.
    int GetSeriesKind(const std::string& code) const;
    bool HasKey(const std::string& key) const { return KeyMap.Exists(key); }
    bool HasBeltSeries() const { return SeriesCodes[0].Count() > 0; }

    // Appends a keyed list (as reading does): the key map points to it.
    CMyList_S<std::string>* AddKeyedList(const std::string& key);
    // Appends a series code of a kind, keeping the kind up to date as reading does.
    void AddSeriesCode(int kind, const std::string& code);
    // The keys of the keyed lists, in file order.
    const std::vector<std::string>& Keys() const { return keys_; }

private:
    void NoteKindGiven(int kind);
    std::vector<std::string> keys_;
};

// One quick-selection row: a duty range (m3/h, Pa) and five patterns for a candidate's text
// fields 0 to 4 ("?" matches any value).
struct CFanFirstSel {
    static constexpr std::size_t MinBytes = 16 + 20;
    std::int32_t FlowHigh = 0;
    std::int32_t FlowLow = 0;
    std::int32_t PressureHigh = 0;
    std::int32_t PressureLow = 0;
    std::array<std::string, 5> Patterns;

    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
    // All four bounds strict.
    bool Holds(double flow, double pressure) const;
};

// The rows stored under one key, in file order.
class CFanFirstSel_Key : public CMyList<CFanFirstSel> {
public:
    explicit CFanFirstSel_Key(std::string key = {}) : CMyList<CFanFirstSel>(true), Key(std::move(key)) {}
    std::string Key;
    // The first row whose ranges hold the duty; null when none does.
    CFanFirstSel* FindRow(double flow, double pressure);
};

} // namespace classic

#pragma once
// Norvo4's catalogue in memory: 32 table slots filled once at start-up from the thirteen
// "Kestrane.*.para" files of the program folder, and a few services over them.
#include "common/catalogue/CatalogueLayout.h"
#include "common/catalogue/MyTable.h"
#include "common/catalogue/StoredPrecision.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

class DataMgr {
public:
    DataMgr() = default;
    DataMgr(const DataMgr&) = delete;
    DataMgr& operator=(const DataMgr&) = delete;

    // Reads the thirteen files from dir (the program folder, ending with '/'). Missing files are no
    // failure; a damaged file ends the load with false, its slots empty and its flag unset.
    bool Load(const std::string& dir);

    CMyTable& Table(int slot) { return tables_.at(static_cast<std::size_t>(slot)); }
    const CMyTable& Table(int slot) const { return tables_.at(static_cast<std::size_t>(slot)); }
    bool IsLoaded(int file) const { return loaded_.at(static_cast<std::size_t>(file)); }

    // The first standard power (slot 29, look-up order) not below power; 0 when none or no param file.
    double NextStandardPower(double power) const;
    // Whether a standard power serves a motor of `power`: at least as large. A power worked out from
    // a duty is compared as it is; a power read from a single-precision field (an axial row's motor
    // power) is served by the standard power of its own value.
    static bool StandardPowerServes(double standard, double power) { return catalogue::Covers(standard, power); }
    // The pole count of a category's band (slot 17) holding the rounded speed; 2 when none.
    int GetPoleBySpeed(std::string_view category, double speed) const;
    // Fields base1, base2, ... into out until the first zero; the number read. At most
    // min(max, out.size()) fields are read.
    int ReadNumberedFields(const CMyRecord& record, std::string_view base, int max, std::span<double> out) const;
    // The last non-zero of base1 .. basen before the first zero.
    double GetLastNonZero(const CMyRecord& record, std::string_view base, int n) const;
    // A model name from a template such as "[S0]-[D3]": [Sk] is text k (0..9), [Dk] value k
    // (0..99) with two decimals. A malformed template shows "Data file error:%s" and gives "".
    std::string ExpandTemplate(std::string_view templ, std::span<const std::string> texts,
                               std::span<const double> values) const;

private:
    void LoadFile(int file, const std::string& dir);

    std::array<CMyTable, catalogue::SlotCount> tables_;
    std::array<bool, catalogue::FileCount> loaded_{};
};

// The process-wide catalogue of Norvo4.
DataMgr& TheDataMgr();

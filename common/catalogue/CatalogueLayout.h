/*
 * Maps each of the thirteen catalogue files to the table slots it holds, in stored order, and each
 * of the 32 slots to a readable name, a default key list and up to three named indexes. The data
 * manager walks Files in order. For each listed slot it loads the table with that slot's key list,
 * then builds the slot's named indexes. Key lists name fields separated by ';', and each name
 * becomes one level of the record tree.
 */
#pragma once
// Which tables Norvo4's thirteen catalogue files hold, in which slot each lands, and the key lists
// and named indexes of every slot. The data manager loads by it and the catalogue compiler writes
// by it, so the two can never disagree.
#include <array>
#include <string_view>

namespace catalogue {

// Sizes Slots and the manager's table array, so every slot id used anywhere must lie below it.
inline constexpr int SlotCount = 32;
// Sizes Files and the manager's per-file loaded flags.
inline constexpr int FileCount = 13;

// Slot numbers by content.
enum Slot : int {
    // Each value is also the position of its entry in Slots, because the loader reads Slots[slot]
    // directly.
    SlotUseCategories = 0,
    SlotSelectionEntries = 1,
    SlotSeriesEntries = 2,
    SlotOutletForms = 3,
    SlotOutletArrangements = 4,
    SlotOutlineDrawings = 5,
    SlotCd = 6,
    SlotAccessoryParts = 7,
    SlotMotors = 8,
    SlotSeriesMotors = 9,
    SlotAccessoryKinds = 10,
    SlotAccessorySpecs = 11,
    SlotBeltPowerRatings = 12,
    SlotPulleys = 13,
    SlotBeltLengths = 14,
    SlotPulleyPairs = 15,
    SlotCategorySeries = 16,
    SlotPoles = 17,
    SlotMotorSafety = 18,
    SlotCheckList = 19,
    SlotRatedSpeedMotors = 20,
    SlotBeltModels = 21,
    SlotDirectModels = 22,
    SlotPipeModels = 23,
    SlotAxialDiameters = 24,
    SlotAxialBladeCounts = 25,
    SlotAxialPerformance = 26,
    SlotRoofModels = 27,
    SlotParameters = 28,
    SlotStandardPowers = 29,
    SlotSmartByFlow = 30,
    SlotSmartByCode = 31,
};

// A secondary index that AddIndex builds after the slot's records are read; keyList uses the same
// ';' separated form as the default index.
struct NamedIndex {
    std::string_view name;
    std::string_view keyList;
};

struct SlotLayout {
    int slot;
    std::string_view name;      // the readable name the compiler's sources use
    std::string_view keyList;   // default index
    std::array<NamedIndex, 3> indexes; // unused entries have an empty name
};

// File indexes (0-based) in load order.
enum File : int {
    // Positions in Files. The loader also checks FileSeries and FileBelt to decide when to rebuild
    // the series-entries "base" index.
    FileSeries = 0, FileBase, FileParam, FileFan, FileDirect, FilePipe, FileAxial,
    FileSize, FileMotor, FileBelt, FileRoof, FileSmart, FileCd,
};

struct FileLayout {
    std::string_view fileName; // inside the program folder
    // Holds at most five tables per file. The loader stops at the first negative id, so an id
    // placed after a -1 is never read.
    std::array<int, 5> slotIds;  // in the order the file holds them; -1 ends the list
};

// Every slot from 0 to 31 appears in exactly one file. Within a file the tables follow one another
// in one byte stream, so the order here must match the order in which they were written.
inline constexpr std::array<FileLayout, FileCount> Files = {{
    {"Kestrane.series.para", {0, 1, 2, -1, -1}},
    {"Kestrane.base.para", {16, 17, 18, 19, 20}},
    {"Kestrane.param.para", {28, 29, -1, -1, -1}},
    {"Kestrane.fan.para", {21, -1, -1, -1, -1}},
    {"Kestrane.direct.para", {22, -1, -1, -1, -1}},
    {"Kestrane.pipe.para", {23, -1, -1, -1, -1}},
    {"Kestrane.axial.para", {24, 25, 26, -1, -1}},
    {"Kestrane.size.para", {3, 4, 5, -1, -1}},
    {"Kestrane.motor.para", {7, 8, 9, 10, 11}},
    {"Kestrane.belt.para", {12, 13, 14, 15, -1}},
    {"Kestrane.roof.para", {27, -1, -1, -1, -1}},
    {"Kestrane.smart.para", {30, 31, -1, -1, -1}},
    {"Kestrane.cd.para", {6, -1, -1, -1, -1}},
}};

// Entries sit in slot order. Example: slot 1 is filed first by usecode, then by code, so selecting
// with one key gives all records of one usecode. Its "code" index files the same records by code
// alone.
inline constexpr std::array<SlotLayout, SlotCount> Slots = {{
    {0, "use-categories", "code", {}},
    {1, "selection-entries", "usecode;code", {{{"code", "code"}}}},
    {2, "series-entries", "ccode;name", {{{"name", "name"}, {"base", "name"}}}},
    {3, "outlet-forms", "sol_name", {}},
    {4, "outlet-arrangements", "sol_name;itemindex1", {}},
    {5, "outline-drawings", "fanmodel;motormodel;type;rotate", {{{"size", "type;rotate"}, {"model", "motormodel"}}}},
    {6, "cd", "series;subtype;model;base;Iname;Iiname", {}},
    {7, "accessory-parts", "code", {}},
    {8, "motors", "Category;type;brand;Pole;Pole2",
     {{{"model", "type;brand;MotorName"}, {"Specs", "specs"}, {"Specs2", "type;brand;specs"}}}},
    {9, "series-motors", "Series;MotorName", {{{"name", "MotorName"}, {"specs", "specs"}, {"type", "type"}}}},
    {10, "accessory-kinds", "code", {}},
    {11, "accessory-specs", "ccode;typecode", {{{"specs", "ccode;typecode;specs"}}}},
    {12, "belt-power-ratings", "BeltType;sped", {}},
    {13, "pulleys", "BeltType;number;diameter", {}},
    {14, "belt-lengths", "BeltType", {}},
    {15, "pulley-pairs", "BeltType", {}},
    {16, "category-series", "Category;Series", {{{"series", "Series"}}}},
    {17, "poles", "Category;Minrotate;Maxrotate", {}},
    {18, "motor-safety", "Series;MinMotorPow;MaxMotorPow;SafeEff", {}},
    {19, "check-list", "Series", {}},
    {20, "rated-speed-motors", "Power,Pole,RatingSped", {}},
    {21, "belt-models", "Series;SubType;ModelName", {}},
    {22, "direct-models", "Series;ModelName;MotorName;Frequency", {}},
    {23, "pipe-models", "Series;ModelName;Voltage;Frequency", {}},
    {24, "axial-diameters", "Series;Diameter", {}},
    {25, "axial-blade-counts", "Series;Diameter;LaminaCount", {}},
    {26, "axial-performance", "Series;Diameter;LaminaCount;tPole;Agio", {}},
    {27, "roof-models", "Series;ModelName;Pole", {}},
    {28, "parameters", "paramname;paramvalue", {}},
    {29, "standard-powers", "StdPower", {}},
    {30, "smart-by-flow", "MinFlow", {}},
    {31, "smart-by-code", "code", {}},
}};

} // namespace catalogue

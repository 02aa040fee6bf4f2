#pragma once
// Small catalogue tables for the chart tests: the table building blocks of the chartshots models,
// loaded into the process-wide catalogue's slots.
#include "common/catalogue/DataMgr.h"
#include "tools/chartshots/SyntheticModels.h"

namespace charts::test {

using chartshots::CurveField;
using chartshots::FloatField;
using chartshots::IntField;
using chartshots::Num;
using chartshots::Nums;
using chartshots::Text;
using chartshots::TextField;
inline catalogue::FieldSpec DoubleField(std::string name, int count = 1) { return CurveField(std::move(name), count); }

inline void LoadSlot(int slot, const catalogue::TableSpec& spec) { chartshots::LoadTable(slot, spec); }
inline void ClearSlot(int slot) { TheDataMgr().Table(slot).Clear(); }

} // namespace charts::test

/*
 * Builds a project file's bytes from a JSON description in the order the format lays them out.
 * GenerateClassicProjectFile writes the magic word, version, header and each item, and WriteItem
 * passes the same writer through WriteParts, WriteFlags and the writer's own list and candidate
 * calls. Only the order of the writes places a value in the file, so moving, adding or dropping a
 * write shifts every later field. Once all records are written, the bytes may be cut short and
 * extended to make damaged fixtures.
 */
#include "tools/classic-projectfile/ClassicProjectFileGenerator.h"

#include "tools/projectfile/Description.h"

namespace projectgen {

namespace {

// Always writes four bytes. A present value must be a four-element array of booleans (true gives
// 1) or integers, and a missing one gives def four times, so an absent "Poles" writes 1 1 1 1.
void WriteFlags(DescriptionWriter& w, Fields& f, const std::string& name, std::int32_t def)
{
    const json* v = f.Find(name);
    if (v && (!v->is_array() || v->size() != 4))
        Fail(f.Where() + "." + name + ": expected four flags");
    for (int i = 0; i < 4; ++i)
        w.Byte(v ? ((*v)[i].is_boolean() ? (*v)[i].get<bool>() : (*v)[i].get<int>()) : def);
}

void WriteHeader(DescriptionWriter& w, Fields& top, std::int32_t version)
{
    // A missing "header" is read as an empty object, so every header field is still written with
    // its default.
    static const json empty = json::object();
    const json* h = top.Find("header");
    Fields f(h ? *h : empty, "header");
    w.Text(f, "Name", "Untitled");
    w.Double(f.Number("CreateTime", 0));
    w.Text(f, "CreateUser");
    w.Text(f, "Remark");
    // The customer block follows the version unless "customerBlock" is given: 109 gives 1 and
    // writes the four texts, while 100 gives 0; with no block, any of the four fields in the
    // header fails instead of being dropped.
    if (top.Int("customerBlock", version > 100 ? 1 : 0) == 0) {
        for (const char* name : {"Customer", "LinkMan", "Tel", "Fax"})
            if (f.Find(name))
                Fail(std::string("header.") + name + ": no customer block in this file");
        return;
    }
    for (const char* name : {"Customer", "LinkMan", "Tel", "Fax"})
        w.Text(f, name);
}

void WriteParts(DescriptionWriter& w, Fields& f, const std::string& where)
{
    const json* parts = f.Find("Parts");
    // The count comes from CountOf, while the loop below writes every part in the list, so the two
    // can differ.
    w.Int(f.CountOf("Parts", parts));
    if (!parts)
        return;
    for (const json& part : *parts) {
        Fields pf(part, where + ".Parts");
        w.Text(pf, "Brand");
        w.Text(pf, "Part");
        w.Text(pf, "Spec");
        w.Int(pf.Int("Quantity", 1));
    }
}

void WriteItem(DescriptionWriter& w, const json& item, const std::string& where)
{
    Fields f(item, where);
    // "Kind" is read once and written twice, and it also defaults the leading "kind": {"Kind": 3}
    // gives 3 in both places, and {"Kind": 3, "kind": 7} gives 7 first and 3 after Category.
    const std::int32_t kind = f.Int("Kind", -1);
    w.Int(f.Int("kind", kind));
    w.Int(f.Int("Index", 1));
    w.Text(f, "EquipmentNo");
    w.Text(f, "Remark");
    w.Double(f.Number("CreateTime", 0));
    w.Text(f, "Category");
    w.Int(kind);
    w.Text(f, "reserved");
    w.Int(f.Int("Count", 1));
    w.Text(f, "SeriesList");
    w.Text(f, "SubSeriesList");
    w.Byte(f.Int("AllSeries", 1));
    w.Byte(f.Int("AllSubSeries", 1));
    w.Double(f.Number("Flow", 6000));
    w.Double(f.Number("Pressure", 800));
    w.Int(f.Int("FlowUnit", 0));
    w.Int(f.Int("PressureUnit", 0));
    w.Int(f.Int("PressureType", 0));
    w.Byte(f.Int("FullBeltChart", 1));
    for (const char* name : {"RecommendedPower", "RecommendedNoise", "RecommendedType", "MotorBrand", "MotorSpec",
                             "FanUse"})
        w.Text(f, name);
    WriteParts(w, f, where);
    w.Int(f.Int("BeltDriveState", -1));
    w.Double(f.Number("AirDensity", 1.2));
    w.Double(f.Number("FlowM3h", 6000));
    w.Double(f.Number("PressurePa", 800));
    w.Double(f.Number("AxialLowerDeviation", 0));
    w.Double(f.Number("AxialUpperDeviation", 50));
    w.Double(f.Number("PipeTolerance", 20));
    w.Int(f.Int("Reserved", 1));
    w.Int(f.Int("OutletType", 0));
    w.Int(f.Int("Rotation", 0));
    w.Int(f.Int("OutletAngle", 0));
    w.Int(f.Int("DriveArrangement", 2));
    w.Double(f.Number("SafetyMargin", 10));
    w.Byte(f.Int("UseSafetyMargin", 0));
    w.Int(f.Int("Frequency", 0));
    w.Int(f.Int("Voltage", 0));
    w.Double(f.Number("DirectTolerance", 0.2));
    w.Int(f.Int("OutlineType", 0));
    w.Int(f.Int("BladeMaterial", 0));
    WriteFlags(w, f, "Poles", 1);
    w.Double(f.Number("BoxResistance", 80));
    WriteFlags(w, f, "BeltSections", 0);
    w.Byte(f.Int("LimitSpeedDifference", 0));
    w.Double(f.Number("SpeedDifference", 0));
    w.Byte(f.Int("LimitBeltSpeed", 0));
    w.Double(f.Number("MaxBeltSpeed", 0));
    w.Int(f.Int("DistanceMode", 0));
    w.Int(f.Int("DistanceFactor", 0));
    w.Double(f.Number("CentreDistance", 0));
    w.Double(f.Number("EdgeDistance", 0));
    w.Double(f.Number("BearingLifeL10", 0));
    w.Text(f, "DrawingName");
    const json* keyValues = f.Find("KeyValues");
    w.Pairs(keyValues, where + ".KeyValues", f.CountOf("KeyValues", keyValues));
    const json* results = f.Find("Results");
    w.Int(f.CountOf("Results", results));
    if (results)
        for (const json& c : *results)
            w.Candidate(&c, where + ".Results");
    w.Int(f.Int("Selected", -1));
    w.Candidate(f.Find("BeltDriveResult"), where + ".BeltDriveResult");
}

} // namespace

std::string GenerateClassicProjectFile(std::string_view jsonDescription)
{
    json description;
    try {
        // The last argument lets descriptions carry comments; a parse error becomes the
        // generator's own failure, carrying the parser's message.
        description = json::parse(jsonDescription, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
        Fail(e.what());
    }
    DescriptionWriter w;
    std::int64_t cutAt = -1;
    std::string tail;
    {
        Fields top(description, "description");
        if (const json* magic = top.Find("magic")) {
            w.Text(magic, "magic");
        } else {
            const json word = "GARVEN";
            w.Text(&word, "magic");
        }
        // The default of 109 also turns on the customer block in WriteHeader.
        const std::int32_t version = top.Int("version", 109);
        w.Int(version);
        WriteHeader(w, top, version);
        const json* items = top.Find("items");
        w.Int(top.CountOf("items", items));
        if (items)
            for (std::size_t i = 0; i < items->size(); ++i)
                WriteItem(w, (*items)[i], "items[" + std::to_string(i) + "]");
        cutAt = top.Find("cutAt") ? top.Find("cutAt")->get<std::int64_t>() : -1;
        if (const json* hex = top.Find("appendHex"))
            tail = FromHex(hex->get<std::string>(), "appendHex");
    }
    std::string bytes = w.Take();
    // cutAt only shortens: for 50 bytes, cutAt 10 keeps 10 and cutAt 80 keeps all 50. The
    // appendHex tail is added after the cut, so a truncated file can still end in chosen bytes.
    if (cutAt >= 0 && static_cast<std::size_t>(cutAt) < bytes.size())
        bytes.resize(static_cast<std::size_t>(cutAt));
    return bytes + tail;
}

} // namespace projectgen

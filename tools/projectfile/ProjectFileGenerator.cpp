/*
 * Lays out a whole project file from a JSON description: the signature text, the version, a view
 * block from version 5 on, the header through WriteHeader, then an item count and each item
 * through WriteItem. Each block reads its object through a Fields, so fields are written in a
 * fixed order with defaults and any unread key fails when that Fields leaves scope. The order of
 * the writer calls is the file layout, so moving or dropping one shifts every later field. Finally
 * the bytes may be cut to a length and extra hex bytes appended.
 */
#include "tools/projectfile/ProjectFileGenerator.h"

#include "tools/projectfile/Description.h"

#include "platform/base/ByteStream.h"
#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <set>

namespace projectgen {

namespace {

// Written with an int32 length prefix unless the description gives its own "signature" text.
constexpr std::string_view Signature = "*&%GJ\xE1\xB0@\xA3\xA4\xCB\xB7%\xCD\xA1#%&&^";

using Writer = DescriptionWriter;

// "header" is optional; the static empty object makes every header field take its default.
void WriteHeader(Writer& w, const json& description)
{
    static const json empty = json::object();
    const json* h = description.contains("header") ? &description["header"] : &empty;
    Fields f(*h, "header");
    w.Text(f, "projectName", "Untitled");
    w.Double(f.Number("createTime", 0));
    // Seven texts in this fixed order, each empty by default.
    for (const char* name : {"creator", "customerName", "contact", "telephone", "fax", "mobile", "remark"})
        w.Text(f, name);
    w.Double(f.Number("altitude", 0));
    w.Double(f.Number("temperature", 20));
    w.Double(f.Number("airDensity", 1.2));
    w.Int(f.Int("singlePhaseVoltageIndex", 0));
    w.Int(f.Int("singlePhaseFrequencyIndex", 0));
    w.Int(f.Int("threePhaseVoltageIndex", 1));
    w.Int(f.Int("threePhaseFrequencyIndex", 0));
    w.Byte(f.Int("useMotorSafetyFactor", 0));
    w.Double(f.Number("motorSafetyFactor", 0));
    w.Int(f.Int("flowUnit", 0));
    w.Int(f.Int("pressureUnit", 0));
    // Four doubles in this order, each 12 by default.
    for (const char* name : {"axialVelocityNormal", "axialVelocityFire", "centrifugalVelocityNormal",
                             "centrifugalVelocityFire"})
        w.Double(f.Number(name, 12));
    const json* brands = f.Find("brandByPart");
    w.Pairs(brands, "header.brandByPart", f.CountOf("brandByPart", brands));
    // "smartSettings": false reads as 0 and ends the header here, before the priorities and
    // limits; the limits are written as texts such as "85", not as numbers.
    if (f.Int("smartSettings", 1) == 0)
        return;
    w.Int(f.Int("velocityPriority", 5));
    w.Int(f.Int("noisePriority", 5));
    w.Int(f.Int("efficiencyPriority", 5));
    w.Text(f, "speedLimitPercent", "85");
    w.Text(f, "velocityLimitNormal", "14");
    w.Text(f, "velocityLimitFire", "16");
    w.Text(f, "motorSpeedMinPercent", "85");
    w.Text(f, "motorSpeedMaxPercent", "110");
}

// Always exactly four bytes: an absent list writes the default four times, e.g. beltPoles gives 1,
// 1, 1, 1; each element may be a boolean or a whole number.
void WriteFlags(Writer& w, Fields& f, const std::string& name, std::int32_t def)
{
    const json* v = f.Find(name);
    if (v && (!v->is_array() || v->size() != 4))
        Fail(f.Where() + "." + name + ": expected four flags");
    for (int i = 0; i < 4; ++i)
        w.Byte(v ? ((*v)[i].is_boolean() ? (*v)[i].get<bool>() : (*v)[i].get<int>()) : def);
}

void WriteItem(Writer& w, const json& item, const std::string& where)
{
    // where names the item, e.g. "items[0]", and prefixes each fault inside it.
    Fields f(item, where);
    w.Int(f.Int("number", 1));
    w.Text(f, "tagNo");
    w.Text(f, "remark");
    w.Text(f, "fanTypeCode");
    w.Text(f, "reserved");
    w.Int(f.Int("count", 1));
    const json* series = f.Find("series");
    w.Int(f.CountOf("series", series));
    if (series) {
        for (const json& s : *series) {
            // Each series entry has its own Fields, checked for unknown keys at the end of every
            // loop pass; "seriesCount" may differ from the entries actually written.
            Fields sf(s, where + ".series");
            w.Text(sf, "name");
            const json* models = sf.Find("models");
            w.Int(sf.CountOf("models", models));
            if (models)
                for (const json& m : *models)
                    w.Text(&m, where + ".series.models");
        }
    }
    w.Double(f.Number("flow", 6000));
    w.Double(f.Number("pressure", 800));
    w.Int(f.Int("flowUnit", 0));
    w.Int(f.Int("pressureUnit", 0));
    w.Int(f.Int("pressureType", 0));
    w.Double(f.Number("flow2", 0));
    w.Double(f.Number("pressure2", 0));
    w.Double(f.Number("speedRatio", 1.0));
    for (const char* name : {"designPower", "designNoise", "designFanType", "designSeries", "designDoubleFan"})
        w.Text(f, name);
    w.Text(f, "useCode", "ptfj");
    w.Text(f, "useName");
    w.Int(f.Int("beltDriveState", 0));
    WriteFlags(w, f, "beltPoles", 1);
    WriteFlags(w, f, "beltSections", 0);
    w.Byte(f.Int("useSpeedDifference", 0));
    w.Double(f.Number("speedDifference", 0));
    w.Byte(f.Int("useMaxBeltSpeed", 0));
    w.Double(f.Number("maxBeltSpeed", 0));
    w.Int(f.Int("beltReserved", 0));
    w.Double(f.Number("motorDistance", 0));
    w.Double(f.Number("bearingLifeL10", 0));
    // The drawing name is read once and reused as the default of drawingName2, so both places
    // carry the same text unless drawingName2 is given.
    const json* drawing = f.Find("drawingName");
    w.Text(drawing, where + ".drawingName");
    const json* display = f.Find("displayMap");
    w.Pairs(display, where + ".displayMap", f.CountOf("displayMap", display));
    const json* candidates = f.Find("candidates");
    w.Int(f.CountOf("candidates", candidates));
    if (candidates)
        for (const json& c : *candidates)
            w.Candidate(&c, where + ".candidates");
    // selectedIndex defaults to -1.
    w.Int(f.Int("selectedIndex", -1));
    w.Byte(f.Int("beltDriveSaved", 0));
    // The belt-drive candidate record is always written; without "beltDrive" it is kind 0 and all
    // zeros.
    w.Candidate(f.Find("beltDrive"), where + ".beltDrive");
    for (const char* name : {"motorType", "motorBrand", "motorName", "motorSpecs"})
        w.Text(f, name);
    const json* accessories = f.Find("accessories");
    w.Pairs(accessories, where + ".accessories", f.CountOf("accessories", accessories));
    w.Text(f, "outletForm");
    w.Text(f, "arrangement");
    const json* drawing2 = f.Find("drawingName2");
    w.Text(drawing2 ? drawing2 : drawing, where + ".drawingName2");
    w.Text(f, "outlineSize");
    w.Byte(f.Int("fixedMotor", 0));
}

} // namespace

std::string GenerateProjectFile(std::string_view jsonDescription)
{
    json description;
    try {
        // Comments are allowed in the description; a parse error is passed to Fail with the
        // library's message.
        description = json::parse(jsonDescription, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
        Fail(e.what());
    }
    Writer w;
    // cutAt and tail are taken out of the block below so that top's unknown-field check runs when
    // the block closes, before the bytes are taken.
    std::int64_t cutAt = -1;
    std::string tail;
    {
        Fields top(description, "description");
        // The version defaults to 6 and decides the view block: version 5 writes numbers as
        // doubles, version 6 and up writes text pairs, and version 4 and below writes none.
        const std::int32_t version = top.Int("version", 6);
        if (const json* signature = top.Find("signature")) {
            w.Text(signature, "signature");
        } else {
            w.Int(static_cast<std::int32_t>(Signature.size()));
            w.Raw(Signature);
        }
        w.Int(version);
        if (version >= 5) {
            const json* view = top.Find("view");
            const std::int32_t viewCount = top.CountOf("view", view);
            if (version == 5) {
                w.Int(viewCount);
                if (view)
                    for (const json& pair : *view) {
                        if (!pair.is_array() || pair.size() != 2 || !pair[1].is_number())
                            Fail("view: expected [key, number] in version 5");
                        w.Text(&pair[0], "view");
                        w.Double(pair[1].get<double>());
                    }
            } else {
                w.Pairs(view, "view", viewCount);
            }
        } else if (top.Find("view")) {
            Fail("view: a version-4 file has no view settings");
        }
        // Marks "header" as used at the top level, since WriteHeader reads it straight from the
        // description with its own Fields.
        top.Find("header");
        WriteHeader(w, description);
        const json* items = top.Find("items");
        // Only the key's presence is tested, whatever its value; any items given are still written
        // after the header.
        if (!top.Find("noItemCount"))
            w.Int(top.CountOf("items", items));
        if (items)
            for (std::size_t i = 0; i < items->size(); ++i)
                WriteItem(w, (*items)[i], "items[" + std::to_string(i) + "]");
        // A cut at or past the end is ignored: with 10 bytes, cutAt 4 keeps 4 bytes and cutAt 12
        // keeps all 10. The cut comes before the tail is appended, so the appended bytes always
        // survive.
        cutAt = top.Find("cutAt") ? top.Find("cutAt")->get<std::int64_t>() : -1;
        if (const json* hex = top.Find("appendHex"))
            tail = FromHex(hex->get<std::string>(), "appendHex");
    }
    std::string bytes = w.Take();
    if (cutAt >= 0 && static_cast<std::size_t>(cutAt) < bytes.size())
        bytes.resize(static_cast<std::size_t>(cutAt));
    return bytes + tail;
}

} // namespace projectgen

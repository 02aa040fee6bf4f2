#include "tools/projectfile/ProjectFileGenerator.h"

#include "platform/base/ByteStream.h"
#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <set>

namespace projectgen {

namespace {

using nlohmann::json;

constexpr std::string_view Signature = "*&%GJ\xE1\xB0@\xA3\xA4\xCB\xB7%\xCD\xA1#%&&^";
constexpr int TextSlots = 10;
constexpr int TextSlotSize = 255;
constexpr int ValueSlots = 100;

[[noreturn]] void Fail(const std::string& why)
{
    throw platform::Exception("project description: " + why);
}

std::string FromHex(const std::string& hex, const std::string& where)
{
    if (hex.size() % 2)
        Fail(where + ": odd number of hex digits");
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const auto digit = [&](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            Fail(where + ": not a hex digit");
        };
        out += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
    }
    return out;
}

// Reads the fields of one object, remembering which were used so that a misspelt name is an error.
class Fields {
public:
    Fields(const json& object, std::string where) : object_(object), where_(std::move(where))
    {
        if (!object_.is_object())
            Fail(where_ + ": expected an object");
    }
    ~Fields() noexcept(false)
    {
        if (std::uncaught_exceptions())
            return;
        for (const auto& [key, value] : object_.items())
            if (!used_.count(key))
                Fail(where_ + ": unknown field \"" + key + "\"");
    }

    const json* Find(const std::string& name)
    {
        used_.insert(name);
        const auto it = object_.find(name);
        return it == object_.end() ? nullptr : &*it;
    }
    double Number(const std::string& name, double def)
    {
        const json* v = Find(name);
        if (!v)
            return def;
        if (!v->is_number())
            Fail(where_ + "." + name + ": expected a number");
        return v->get<double>();
    }
    std::int32_t Int(const std::string& name, std::int32_t def)
    {
        const json* v = Find(name);
        if (!v)
            return def;
        if (!v->is_number_integer() && !v->is_boolean())
            Fail(where_ + "." + name + ": expected a whole number");
        return v->is_boolean() ? (v->get<bool>() ? 1 : 0) : v->get<std::int32_t>();
    }
    const std::string& Where() const { return where_; }
    // The count written before a list: "<name>Count" when given, else the list's length.
    std::int32_t CountOf(const std::string& name, const json* list)
    {
        return Int(name + "Count", list ? static_cast<std::int32_t>(list->size()) : 0);
    }

private:
    const json& object_;
    std::string where_;
    std::set<std::string> used_;
};

class Writer {
public:
    void Int(std::int32_t v) { out_.WriteInt32(v); }
    void Double(double v) { out_.WriteDouble(v); }
    void Byte(std::int32_t v) { out_.WriteUInt8(static_cast<std::uint8_t>(v)); }
    void Raw(std::string_view bytes) { out_.WriteRaw(bytes); }

    // A text: a JSON string (UTF-8, written in code page 936) or {"length": L, "hex": "..."}.
    void Text(const json* v, const std::string& where)
    {
        if (!v) {
            Int(0);
            return;
        }
        if (v->is_string()) {
            const std::string bytes = platform::Utf8ToCp936(v->get<std::string>());
            Int(static_cast<std::int32_t>(bytes.size()));
            Raw(bytes);
            return;
        }
        Fields raw(*v, where);
        const std::string bytes = FromHex(raw.Find("hex") ? raw.Find("hex")->get<std::string>() : "", where);
        Int(raw.Int("length", static_cast<std::int32_t>(bytes.size())));
        Raw(bytes);
    }
    void Text(Fields& f, const std::string& name, const char* def = "")
    {
        const json* v = f.Find(name);
        if (v) {
            Text(v, f.Where() + "." + name);
        } else {
            const json d = def;
            Text(&d, name);
        }
    }
    // A list of [key, value] text pairs, in the order given, after the count given.
    void Pairs(const json* v, const std::string& where, std::int32_t count)
    {
        Int(count);
        if (!v)
            return;
        if (!v->is_array())
            Fail(where + ": expected a list of [key, value] pairs");
        for (const json& pair : *v) {
            if (!pair.is_array() || pair.size() != 2)
                Fail(where + ": expected [key, value]");
            Text(&pair[0], where);
            Text(&pair[1], where);
        }
    }
    void Candidate(const json* v, const std::string& where)
    {
        char texts[TextSlots][TextSlotSize]{};
        double values[ValueSlots]{};
        std::int32_t kind = 0;
        if (v && !v->is_null()) {
            Fields f(*v, where);
            kind = f.Int("kind", 0);
            if (const json* t = f.Find("texts"))
                for (const auto& [slot, text] : t->items())
                    PutSlot(texts, slot, platform::Utf8ToCp936(text.get<std::string>()), where);
            if (const json* t = f.Find("textBytes"))
                for (const auto& [slot, hex] : t->items())
                    PutSlot(texts, slot, FromHex(hex.get<std::string>(), where), where);
            if (const json* t = f.Find("values"))
                for (const auto& [slot, value] : t->items())
                    values[SlotIndex(slot, ValueSlots, where)] = value.get<double>();
        }
        Int(kind);
        Raw(std::string_view(&texts[0][0], sizeof texts));
        Raw(std::string_view(reinterpret_cast<const char*>(values), sizeof values));
    }

    std::string Take() { return out_.Take(); }

private:
    static int SlotIndex(const std::string& slot, int count, const std::string& where)
    {
        const int i = std::atoi(slot.c_str());
        if (slot.empty() || i < 0 || i >= count || std::to_string(i) != slot)
            Fail(where + ": no slot \"" + slot + "\"");
        return i;
    }
    static void PutSlot(char (&texts)[TextSlots][TextSlotSize], const std::string& slot, const std::string& bytes,
                        const std::string& where)
    {
        char* field = texts[SlotIndex(slot, TextSlots, where)];
        if (bytes.size() > TextSlotSize)
            Fail(where + ": text slot " + slot + " longer than 255 bytes");
        std::memset(field, 0, TextSlotSize);
        std::memcpy(field, bytes.data(), bytes.size());
    }

    platform::ByteWriter out_;
};

void WriteHeader(Writer& w, const json& description)
{
    static const json empty = json::object();
    const json* h = description.contains("header") ? &description["header"] : &empty;
    Fields f(*h, "header");
    w.Text(f, "projectName", "Untitled");
    w.Double(f.Number("createTime", 0));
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
    for (const char* name : {"axialVelocityNormal", "axialVelocityFire", "centrifugalVelocityNormal",
                             "centrifugalVelocityFire"})
        w.Double(f.Number(name, 12));
    const json* brands = f.Find("brandByPart");
    w.Pairs(brands, "header.brandByPart", f.CountOf("brandByPart", brands));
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
    const json* drawing = f.Find("drawingName");
    w.Text(drawing, where + ".drawingName");
    const json* display = f.Find("displayMap");
    w.Pairs(display, where + ".displayMap", f.CountOf("displayMap", display));
    const json* candidates = f.Find("candidates");
    w.Int(f.CountOf("candidates", candidates));
    if (candidates)
        for (const json& c : *candidates)
            w.Candidate(&c, where + ".candidates");
    w.Int(f.Int("selectedIndex", -1));
    w.Byte(f.Int("beltDriveSaved", 0));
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
        description = json::parse(jsonDescription, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
        Fail(e.what());
    }
    Writer w;
    std::int64_t cutAt = -1;
    std::string tail;
    {
        Fields top(description, "description");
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
        top.Find("header");
        WriteHeader(w, description);
        const json* items = top.Find("items");
        if (!top.Find("noItemCount"))
            w.Int(top.CountOf("items", items));
        if (items)
            for (std::size_t i = 0; i < items->size(); ++i)
                WriteItem(w, (*items)[i], "items[" + std::to_string(i) + "]");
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

/*
 * Reads a classic fan catalogue from a folder of JSON sources into a CParaData and writes the
 * catalogue's classic files back out. Every JSON object goes through Source, which reads each
 * member by name and type and, once the reader is done, fails on any member no reader took, so a
 * misspelt key throws. Errors are thrown as platform::Exception with a path such as
 * "x.json.models[2].name". ReadClassicSources reads the categories first, then one file per series
 * from the belt, direct, pipe and axial folders, then the motor, belt, design-table,
 * quick-selection and parts files. WriteClassicCatalogue writes whatever the catalogue then holds,
 * one file at a time.
 */
#include "tools/classic-catalogue/ClassicSources.h"

#include "classic/catalogue/ClassicConstants.h"
#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"
#include "platform/base/SafeFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <span>

namespace classic {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// One JSON object of a source file: members are taken by name and type, each at most once; Done()
// fails on members nobody took, so a misspelt name never passes unnoticed.
class Source {
public:
    // The object is held by reference, so the json must outlive this Source; copying is deleted so
    // no second Source can share or outlive the reference. A value that is not an object fails at
    // once.
    Source(const json& value, std::string where) : value_(value), where_(std::move(where))
    {
        if (!value_.is_object())
            Fail("expects an object");
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    [[noreturn]] void Fail(const std::string& why) const { throw platform::Exception(where_ + ": " + why); }

    bool Has(const char* key) const { return value_.contains(key); }
    std::string At(const char* key) const { return where_ + "." + key; }

    // The key is marked as taken before the lookup, so an optional member that is absent costs
    // nothing and one that is present is never reported by Done. A required member that is missing
    // throws "needs" with this object's place.
    const json* Member(const char* key, bool required)
    {
        taken_.insert(key);
        if (!value_.contains(key)) {
            if (required)
                Fail(std::string("needs \"") + key + "\"");
            return nullptr;
        }
        return &value_[key];
    }

    // Text, Double and Int give an empty text or zero for an absent optional member, so a reader
    // cannot tell absent from an explicit empty text or 0.
    std::string Text(const char* key, bool required = false)
    {
        const json* v = Member(key, required);
        return v ? TextOf(*v, At(key)) : std::string();
    }
    double Double(const char* key, bool required = false)
    {
        const json* v = Member(key, required);
        return v ? NumberOf(*v, At(key)) : 0.0;
    }
    std::int32_t Int(const char* key, bool required = false)
    {
        const json* v = Member(key, required);
        return v ? IntOf(*v, At(key)) : 0;
    }
    // Only a JSON true or false is accepted; 1 or "yes" throw rather than being converted.
    bool Flag(const char* key)
    {
        const json* v = Member(key, false);
        if (!v)
            return false;
        if (!v->is_boolean())
            throw platform::Exception(At(key) + ": expects true or false");
        return v->get<bool>();
    }
    std::vector<double> Doubles(const char* key)
    {
        const json* v = Member(key, false);
        return v ? DoublesOf(*v, At(key)) : std::vector<double>();
    }
    // Exactly out.size() numbers, or up to that many when shorter is allowed (the rest 0).
    void Fixed(const char* key, std::span<double> out, bool allowShorter = false)
    {
        const json* v = Member(key, false);
        if (!v)
            return;
        FixedOf(*v, At(key), out, allowShorter);
    }
    std::vector<std::string> Texts(const char* key)
    {
        const json* v = Member(key, false);
        std::vector<std::string> texts;
        if (!v)
            return texts;
        for (std::size_t i : Indexes(*v, At(key)))
            texts.push_back(TextOf((*v)[i], At(key) + "[" + std::to_string(i) + "]"));
        return texts;
    }
    // The members of an array, each an object, with their places for messages.
    template <typename Each>
    void Objects(const char* key, Each each, bool required = false)
    {
        const json* v = Member(key, required);
        if (!v)
            return;
        for (std::size_t i : Indexes(*v, At(key))) {
            Source item((*v)[i], At(key) + "[" + std::to_string(i) + "]");
            each(item);
            item.Done();
        }
    }
    template <typename Each>
    void Object(const char* key, Each each, bool required = false)
    {
        const json* v = Member(key, required);
        if (!v)
            return;
        Source item(*v, At(key));
        each(item);
        item.Done();
    }
    // The raw member, for arrays of arrays.
    const json* Raw(const char* key, bool required = false) { return Member(key, required); }

    // Only members present in the JSON are checked. A member named "about" is always accepted and
    // never read, which leaves room for notes in the sources.
    void Done() const
    {
        for (const auto& [key, value] : value_.items())
            if (key != "about" && !taken_.count(key))
                Fail("unknown member \"" + key + "\"");
    }

    // Returns 0 to size-1 so callers can loop over an array while building indexed places for
    // messages; anything that is not an array throws.
    static std::vector<std::size_t> Indexes(const json& v, const std::string& where)
    {
        if (!v.is_array())
            throw platform::Exception(where + ": expects an array");
        std::vector<std::size_t> indexes(v.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            indexes[i] = i;
        return indexes;
    }
    static std::string TextOf(const json& v, const std::string& where)
    {
        if (!v.is_string())
            throw platform::Exception(where + ": expects a text");
        std::string text = v.get<std::string>();
        // The text is converted to code page 936 and back; if the round trip changes it, some
        // character cannot be stored in the classic files and the text is rejected rather than
        // altered.
        if (platform::Cp936ToUtf8(platform::Utf8ToCp936(text)) != text)
            throw platform::Exception(where + ": \"" + text + "\" holds a character code page 936 cannot hold");
        return text;
    }
    static double NumberOf(const json& v, const std::string& where)
    {
        if (!v.is_number())
            throw platform::Exception(where + ": expects a number");
        const double d = v.get<double>();
        if (!std::isfinite(d))
            throw platform::Exception(where + ": expects a finite number");
        return d;
    }
    static std::int32_t IntOf(const json& v, const std::string& where)
    {
        const double d = NumberOf(v, where);
        // Rejects fractions such as 2.5 and anything outside the 32-bit signed range, so the cast
        // below cannot overflow.
        if (d != std::trunc(d) || d < std::numeric_limits<std::int32_t>::min() ||
            d > std::numeric_limits<std::int32_t>::max())
            throw platform::Exception(where + ": expects a whole number");
        return static_cast<std::int32_t>(d);
    }
    static std::vector<double> DoublesOf(const json& v, const std::string& where)
    {
        std::vector<double> values;
        for (std::size_t i : Indexes(v, where))
            values.push_back(NumberOf(v[i], where + "[" + std::to_string(i) + "]"));
        return values;
    }
    static void FixedOf(const json& v, const std::string& where, std::span<double> out, bool allowShorter)
    {
        const std::vector<double> values = DoublesOf(v, where);
        if (values.size() > out.size() || (!allowShorter && values.size() != out.size()))
            throw platform::Exception(where + ": expects " + std::string(allowShorter ? "up to " : "") +
                                      std::to_string(out.size()) + " numbers, has " + std::to_string(values.size()));
        // The output is zeroed first, so with a shorter list the tail reads 0 and not earlier
        // contents.
        std::fill(out.begin(), out.end(), 0.0);
        std::copy(values.begin(), values.end(), out.begin());
    }

private:
    const json& value_;
    std::string where_;
    std::set<std::string> taken_;
};

json ParseFile(const fs::path& file)
{
    std::string text;
    if (!platform::ReadWholeFile(file.string(), text))
        throw platform::Exception(file.string() + ": cannot be read");
    try {
        // Comments are allowed in the sources; parse errors are rethrown with the file's path in
        // front of the library's message.
        return json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
        throw platform::Exception(file.string() + ": " + e.what());
    }
}

// The JSON files of a folder in name order (the order of the series in the catalogue).
std::vector<fs::path> FilesOf(const fs::path& folder)
{
    std::vector<fs::path> files;
    // A missing folder gives an empty list, not an error, so a catalogue may lack a series kind
    // altogether. Only regular files ending in ".json" are taken.
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                files.push_back(entry.path());
    // Sorting the full paths orders the files by name, since all share one folder.
    std::sort(files.begin(), files.end());
    return files;
}

template <typename Read>
void ReadDocument(const fs::path& file, Read read)
{
    // The parsed document is a local that outlives the Source, which holds only a reference to it.
    // Messages start with the bare file name, and Done runs after read so unknown top-level
    // members fail too.
    const json doc = ParseFile(file);
    Source source(doc, file.filename().string());
    read(source);
    source.Done();
}

// ---- what every series has ---------------------------------------------------------------------

void ReadSeriesBase(Source& s, CSeriesBase& series)
{
    series.Name = s.Text("category", true);
    series.Code = s.Text("code", true);
    // Each property is a two-element array of texts, read in file order and added as a key and
    // value pair.
    if (const json* properties = s.Raw("properties")) {
        for (std::size_t i : Source::Indexes(*properties, s.At("properties"))) {
            const std::string where = s.At("properties") + "[" + std::to_string(i) + "]";
            const json& pair = (*properties)[i];
            if (!pair.is_array() || pair.size() != 2)
                throw platform::Exception(where + ": expects [key, value]");
            series.Properties.Add(Source::TextOf(pair[0], where), Source::TextOf(pair[1], where));
        }
    }
    // Both band lists are optional inside the optional "poleBands" object; an absent list adds
    // nothing.
    s.Object("poleBands", [&](Source& bands) {
        for (double v : bands.Doubles("low"))
            series.PoleLow.Add(v);
        for (double v : bands.Doubles("high"))
            series.PoleHigh.Add(v);
    });
    for (double v : s.Doubles("thirdList"))
        series.PoleThird.Add(v);
}

void ReadOutSizes(Source& s, const char* key, std::span<COutSize> sizes)
{
    // When present, the array must hold exactly as many entries as sizes has, and each entry must
    // fill all of Values; example: with three sizes, two entries throw.
    const json* v = s.Raw(key);
    if (!v)
        return;
    const auto indexes = Source::Indexes(*v, s.At(key));
    if (indexes.size() != sizes.size())
        s.Fail(std::string("\"") + key + "\" expects " + std::to_string(sizes.size()) + " outline sizes");
    for (std::size_t i : indexes)
        Source::FixedOf((*v)[i], s.At(key) + "[" + std::to_string(i) + "]", sizes[i].Values, false);
}

template <typename T, std::size_t N>
void ReadRows(Source& s, const char* key, CMyList<T>& list, std::size_t width, void (*fill)(T&, std::span<const double>))
{
    const json* v = s.Raw(key);
    if (!v)
        return;
    for (std::size_t i : Source::Indexes(*v, s.At(key))) {
        std::array<double, N> values{};
        Source::FixedOf((*v)[i], s.At(key) + "[" + std::to_string(i) + "]", std::span<double>(values.data(), width),
                        false);
        auto row = std::make_unique<T>();
        fill(*row, values);
        list.Add(row.release());
    }
}

template <typename T>
void ReadValueRows(Source& s, const char* key, CMyList<T>& list)
{
    const json* v = s.Raw(key);
    if (!v)
        return;
    for (std::size_t i : Source::Indexes(*v, s.At(key))) {
        auto row = std::make_unique<T>();
        // Each row must give exactly as many numbers as the row type's Values holds.
        Source::FixedOf((*v)[i], s.At(key) + "[" + std::to_string(i) + "]", row->Values, false);
        list.Add(row.release());
    }
}

void ReadOctaves(Source& s, CMyList<CFrequency8>& octaves)
{
    s.Objects("octaves", [&](Source& o) {
        auto row = std::make_unique<CFrequency8>();
        // "flow" is required for each octave row; "bands" and "further" must, when given, fill
        // their arrays exactly.
        row->Key = o.Double("flow", true);
        row->Second = o.Double("second");
        o.Fixed("bands", row->Bands);
        o.Fixed("further", row->Further);
        octaves.Add(row.release());
    });
}

// ---- belt-driven fans --------------------------------------------------------------------------

void ReadBeltModel(Source& m, CFanModel& model)
{
    model.ModelName = m.Text("name", true);
    model.SecondText = m.Text("secondText");
    model.CurveOffset = m.Double("curveOffset");
    model.Reserved = m.Double("reserved");
    model.Curve5Offset = m.Double("curve5Offset");
    // "coefficients" is required, and so is the "curves" object below; inside it each curve may
    // give fewer than CurveCoefficients numbers, the rest being 0.
    model.CoefficientCount = m.Int("coefficients", true);
    m.Object("curves", [&](Source& c) {
        static const std::pair<const char*, int> names[] = {
            {"totalPressure", CFanModel::TotalPressure}, {"totalEfficiency", CFanModel::TotalEfficiency},
            {"specificSound", CFanModel::SpecificSound}, {"shaftPower", CFanModel::ShaftPower},
            {"soundLevel", CFanModel::SoundLevel},       {"flowByPower", CFanModel::FlowByPower}};
        for (const auto& [name, k] : names)
            c.Fixed(name, std::span<double>(model.Curve(k), CurveCoefficients), true);
    }, true);
    // Pairs of member name and slot in Data; slots not listed here are left as the model was
    // constructed.
    static const std::pair<const char*, int> data[] = {
        {"maxFlow", 0},          {"minFlow", 1},  {"outletArea", 3},    {"impellerDiameter", 4},
        {"ratedSpeed", 5},       {"maxSpeed", 6}, {"minSpeed", 7},      {"maxShaftPower", 8},
        {"minEfficiency", 9},    {"octaveSpeed", 15}};
    for (const auto& [name, i] : data)
        model.Data[static_cast<std::size_t>(i)] = m.Double(name);
    model.SameSpeedLines = m.Doubles("speedLines");
    model.EfficiencyLevels = m.Doubles("efficiencyLevels");
    // The eight names fill SheetData in this order; absent members give 0.
    m.Object("sheet", [&](Source& s) {
        static const char* const names[] = {"maxPower", "minPower", "maxNoise", "minNoise",
                                            "maxTemperature", "minTemperature", "weight", "bearingLoad"};
        for (std::size_t i = 0; i < 8; ++i)
            model.SheetData[i] = s.Double(names[i]);
    });
    m.Objects("motorBase", [&](Source& b) {
        auto row = std::make_unique<CMotorBaseInfo>();
        row->Text = b.Text("text");
        b.Fixed("values", row->Values);
        model.MotorBase.Add(row.release());
    });
    ReadValueRows(m, "testPoints", model.TestPoints);
    ReadOctaves(m, model.Octaves);
    model.DoubleList = m.Doubles("doubleList");
    ReadOutSizes(m, "outSizes", model.OutSizes);
    model.ShaftDiameter = m.Double("shaftDiameter");
    m.Fixed("mounting", model.Mounting);
    m.Fixed("reserved2", model.Reserved2);
    // Up to the table's size of texts is copied from the front; slots after the given texts are
    // left as they were.
    const std::vector<std::string> table = m.Texts("textTable");
    if (table.size() > model.TextTable.size())
        m.Fail("\"textTable\" holds at most 8 texts");
    std::copy(table.begin(), table.end(), model.TextTable.begin());
    // Absent "attribute" gives 0.
    model.Attribute = m.Int("attribute");
}

void ReadBeltSeries(Source& s, CFanSeries& series)
{
    ReadSeriesBase(s, series);
    series.CategoryCode = s.Int("categoryCode");
    series.Reserved = s.Int("reserved");
    series.NoiseCorrection = s.Double("noiseCorrection");
    series.NoiseKind = s.Int("noiseKind");
    // Each safety row is exactly three numbers, read as minimum power, maximum power and factor.
    ReadRows<CDefMotorSafeCoff, 3>(s, "safetyRows", series.SafetyRows, 3,
                                   [](CDefMotorSafeCoff& row, std::span<const double> v) {
                                       row.MinPower = v[0];
                                       row.MaxPower = v[1];
                                       row.Factor = v[2];
                                   });
    s.Objects("subTypes", [&](Source& t) {
        // Each sub-type is built with a pointer to its series and each model with a pointer to its
        // sub-type, before either is added to its list.
        auto sub = std::make_unique<CFanSubType>(&series);
        sub->Name = t.Text("name", true);
        sub->DoubleInlet = t.Flag("doubleInlet");
        sub->NameList = t.Texts("names");
        t.Objects("models", [&](Source& m) {
            auto model = std::make_unique<CFanModel>(sub.get());
            ReadBeltModel(m, *model);
            sub->Models.Add(model.release());
        });
        series.SubTypes.Add(sub.release());
    });
}

// ---- direct-driven and pipe fans -----------------------------------------------------------------

void ReadVariantCurves(Source& v, CVariantCurves& curves)
{
    // The "curves" object is required for every motor or voltage variant; missing curve members
    // inside it leave all-zero coefficients.
    v.Object("curves", [&](Source& c) {
        static const std::pair<const char*, int> names[] = {
            {"totalPressure", CVariantCurves::TotalPressure}, {"staticPressure", CVariantCurves::StaticPressure},
            {"current", CVariantCurves::Current},             {"soundLevel", CVariantCurves::SoundLevel},
            {"speed", CVariantCurves::Speed}};
        for (const auto& [name, k] : names)
            c.Fixed(name, std::span<double>(curves.Curve(k), CurveCoefficients), true);
    }, true);
}

void ReadDirectSeries(Source& s, CFanSeries_Direct& series)
{
    ReadSeriesBase(s, series);
    series.Reserved = s.Double("reserved");
    series.ReservedTexts = s.Texts("reservedTexts");
    series.CategoryCode = s.Int("categoryCode");
    series.Reserved2 = s.Int("reserved2");
    // Models keep file order; each model's "motors" array gives its variants, each needing power,
    // curves, coefficient count, flow range, motor name and frequency.
    s.Objects("models", [&](Source& m) {
        auto model = std::make_unique<CFanModel_Direct>();
        model->ModelName = m.Text("name", true);
        model->Reserved = m.Doubles("reserved");
        ReadOutSizes(m, "outSizes", model->OutSizes);
        m.Objects("motors", [&](Source& v) {
            auto variant = std::make_unique<CMotor_Direct>();
            ReadValueRows(v, "testPoints", variant->TestPoints);
            variant->Power = v.Double("power", true);
            ReadVariantCurves(v, variant->Curves);
            variant->A_Averge = v.Double("offset");
            variant->CoefficientCount = v.Int("coefficients", true);
            variant->MinFlow = v.Double("minFlow", true);
            variant->MaxFlow = v.Double("maxFlow", true);
            variant->MotorName = v.Text("motorName", true);
            variant->Weight = v.Double("weight");
            variant->RatedCurrent = v.Double("ratedCurrent");
            variant->Volt = v.Double("volt");
            variant->Frequency = v.Double("frequency", true);
            variant->RatingSped = v.Double("ratedSpeed");
            variant->FurtherText = v.Text("furtherText");
            // A whole number from JSON is stored as one byte, so only its low eight bits are kept;
            // 300 is stored as 44.
            variant->Reserved = static_cast<std::uint8_t>(v.Int("reservedByte"));
            model->Motors.Add(variant.release());
        });
        series.Models.Add(model.release());
    });
}

void ReadPipeSeries(Source& s, CFanSeries_Pipe& series)
{
    ReadSeriesBase(s, series);
    series.Reserved = s.Double("reserved");
    series.ReservedTexts = s.Texts("reservedTexts");
    series.Reserved2 = s.Int("reserved2");
    series.Reserved3 = s.Int("reserved3");
    series.Attribute = s.Int("attribute");
    s.Objects("models", [&](Source& m) {
        auto model = std::make_unique<CFanModel_Pipe>();
        model->ModelName = m.Text("name", true);
        model->Reserved = m.Doubles("reserved");
        // Unlike direct models, a pipe model has a single outline size that must fill Values
        // exactly when given.
        m.Fixed("outSize", model->OutSize.Values);
        model->ChartFlowStart = m.Double("chartFlowStart");
        model->ChartFlowEnd = m.Double("chartFlowEnd");
        model->ChartPressureStart = m.Double("chartPressureStart");
        model->ChartPressureEnd = m.Double("chartPressureEnd");
        // Pipe variants are keyed by "voltage", a required text, and each also needs its own
        // outlet area.
        m.Objects("voltages", [&](Source& v) {
            auto variant = std::make_unique<CVoltage_Pipe>();
            ReadValueRows(v, "testPoints", variant->TestPoints);
            variant->Power = v.Double("power", true);
            ReadVariantCurves(v, variant->Curves);
            variant->A_Averge = v.Double("offset");
            variant->CoefficientCount = v.Int("coefficients", true);
            variant->MinFlow = v.Double("minFlow", true);
            variant->MaxFlow = v.Double("maxFlow", true);
            variant->MotorName = v.Text("motorName", true);
            variant->FurtherText = v.Text("furtherText");
            variant->Weight = v.Double("weight");
            variant->RatedCurrent = v.Double("ratedCurrent");
            variant->Volt = v.Double("volt");
            variant->Frequency = v.Double("frequency", true);
            variant->RatingSped = v.Double("ratedSpeed");
            variant->Voltage = v.Text("voltage", true);
            variant->OutletArea = v.Double("outletArea", true);
            model->Voltages.Add(variant.release());
        });
        series.Models.Add(model.release());
    });
}

// ---- axial fans -----------------------------------------------------------------------------------

void ReadAxialAngle(Source& a, CFanAgio_Axial& angle)
{
    // Each blade angle needs its angle, its curves object, its coefficient count, its flow range
    // and its maximum power; the rest default to 0, empty text or false.
    angle.BladeAngle = a.Double("angle", true);
    a.Object("curves", [&](Source& c) {
        static const std::pair<const char*, int> names[] = {
            {"totalPressure", CFanAgio_Axial::TotalPressure},
            {"staticPressure", CFanAgio_Axial::StaticPressure},
            {"soundLevel", CFanAgio_Axial::SoundLevel},
            {"totalEfficiency", CFanAgio_Axial::TotalEfficiency},
            {"staticEfficiency", CFanAgio_Axial::StaticEfficiency}};
        for (const auto& [name, k] : names)
            c.Fixed(name, std::span<double>(angle.Curve(k), CurveCoefficients), true);
    }, true);
    angle.A_Averge = a.Double("offset");
    angle.CoefficientCount = a.Int("coefficients", true);
    angle.MinFlow = a.Double("minFlow", true);
    angle.MaxFlow = a.Double("maxFlow", true);
    // "volt" must be a whole number here, while direct and pipe variants take any number for it.
    angle.Volt = a.Int("volt");
    angle.Frequency = a.Double("frequency");
    angle.MaxPower = a.Double("maxPower", true);
    angle.FurtherText = a.Text("furtherText");
    angle.ReservedText = a.Text("reservedText");
    ReadValueRows(a, "testData", angle.TestData);
    ReadOctaves(a, angle.Octaves);
    angle.Usable = a.Flag("usable");
}

void ReadAxialSeries(Source& s, CFanSeries_Axial& series)
{
    ReadSeriesBase(s, series);
    series.ReservedText = s.Text("reservedText");
    series.SoundCorrection = s.Double("soundCorrection");
    series.ReservedTexts = s.Texts("reservedTexts");
    // The nesting is impeller, blade count, pole count, blade angle; each level is read fully
    // before the level above it is added to its list.
    s.Objects("impellers", [&](Source& i) {
        auto impeller = std::make_unique<CFanImpeller_Axial>();
        impeller->Diameter = i.Int("diameter", true);
        impeller->Name = i.Text("name");
        impeller->OutletArea = i.Double("outletArea", true);
        ReadOutSizes(i, "outSizes", impeller->OutSizes);
        if (const json* limits = i.Raw("outlinePowerLimits")) {
            const auto rows = Source::Indexes(*limits, i.At("outlinePowerLimits"));
            // Exactly two rows, each filling one OutlinePowerLimits row; the place in a message
            // names the member, not the row.
            if (rows.size() != 2)
                i.Fail("\"outlinePowerLimits\" expects two rows");
            for (std::size_t r : rows)
                Source::FixedOf((*limits)[r], i.At("outlinePowerLimits"), impeller->OutlinePowerLimits[r], false);
        }
        i.Objects("blades", [&](Source& b) {
            auto lamina = std::make_unique<CFanLamina_Axial>();
            lamina->BladeCount = b.Int("bladeCount", true);
            b.Fixed("weights", lamina->Weights);
            b.Objects("poles", [&](Source& p) {
                auto pole = std::make_unique<CFanPole_Axial>();
                pole->Poles = p.Int("poles", true);
                pole->RatedSpeed = p.Int("ratedSpeed", true);
                p.Fixed("chartPressures", pole->ChartPressures);
                p.Objects("angles", [&](Source& a) {
                    auto angle = std::make_unique<CFanAgio_Axial>();
                    ReadAxialAngle(a, *angle);
                    pole->Angles.Add(angle.release());
                });
                lamina->Poles.Add(pole.release());
            });
            impeller->Blades.Add(lamina.release());
        });
        series.Impellers.Add(impeller.release());
    });
}

// ---- categories, quick selection, motor file, accessories -------------------------------------------

void ReadCategories(Source& doc, CMyList<CCategory>& categories)
{
    // The position in this list is the series kind passed to AddSeriesCode: 0 belt, 1 direct, 2
    // axial, 3 pipe.
    static const char* const kinds[] = {"belt", "direct", "axial", "pipe"};
    doc.Objects("categories", [&](Source& c) {
        auto category = std::make_unique<CCategory>();
        category->Name = c.Text("name", true);
        for (int k = 0; k < 4; ++k)
            for (const std::string& code : c.Texts(kinds[k]))
                category->AddSeriesCode(k, code);
        c.Objects("keyed", [&](Source& keyed) {
            // Each keyed list is created under its required key and then filled with the texts in
            // order.
            CMyList_S<std::string>* list = category->AddKeyedList(keyed.Text("key", true));
            for (const std::string& t : keyed.Texts("texts"))
                list->Add(t);
        });
        categories.Add(category.release());
    });
}

void ReadSmart(Source& doc, CParaData& catalogue)
{
    doc.Objects("keys", [&](Source& k) {
        CFanFirstSel_Key* key = catalogue.AddFirstSelKey(k.Text("key", true));
        k.Objects("rows", [&](Source& r) {
            auto row = std::make_unique<CFanFirstSel>();
            // All four bounds are required whole numbers; at most as many patterns as the row
            // holds, copied from the front.
            row->FlowHigh = r.Int("flowHigh", true);
            row->FlowLow = r.Int("flowLow", true);
            row->PressureHigh = r.Int("pressureHigh", true);
            row->PressureLow = r.Int("pressureLow", true);
            const std::vector<std::string> patterns = r.Texts("patterns");
            if (patterns.size() > row->Patterns.size())
                r.Fail("\"patterns\" holds at most 5 texts");
            std::copy(patterns.begin(), patterns.end(), row->Patterns.begin());
            key->Add(row.release());
        });
    });
}

void ReadMotors(Source& doc, CMotorFile& motor)
{
    doc.Objects("groups", [&](Source& g) {
        const int group = g.Int("group", true);
        // Checked before use, since group indexes MotorLists directly.
        if (group < 0 || group >= MotorGroups)
            g.Fail("\"group\" is 0 (380 V) or 1 (220 V)");
        // The supply text is read only so that Done accepts it; its value is discarded.
        g.Text("supply");
        g.Object("poles", [&](Source& poles) {
            // Pole class j is read from the member named 2j+2: j 0 reads "2", j 1 reads "4". Any
            // class may be absent; other keys in "poles" fail in Done.
            for (int j = 0; j < PoleClasses; ++j)
                poles.Objects(std::to_string(2 * j + 2).c_str(), [&](Source& m) {
                    auto row = std::make_unique<CMotor>();
                    row->Name = m.Text("name", true);
                    row->SecondText = m.Text("secondText");
                    row->RatedPower = m.Double("ratedPower", true);
                    // Both speed entries are required for every motor, one per SpeedTable slot.
                    row->SpeedTable[0] = m.Double("speeds50", true);
                    row->SpeedTable[1] = m.Double("speeds60", true);
                    row->ShaftDiameter = m.Double("shaftDiameter", true);
                    m.Fixed("mounting", row->Mounting);
                    row->Weight = m.Double("weight");
                    motor.MotorLists[static_cast<std::size_t>(group)][static_cast<std::size_t>(j)].Add(row.release());
                });
        }, true);
    });
}

void ReadBelts(Source& doc, CMotorFile& motor)
{
    doc.Object("pulleyPairs", [&](Source& sections) {
        for (int s = 0; s < BeltSections; ++s)
            ReadRows<CBelt, 3>(sections, std::string(BeltSectionNames[s]).c_str(), motor.BeltLists[s], 3,
                               [](CBelt& pair, std::span<const double> v) {
                                   pair.Ratio = v[0];
                                   pair.SmallDiameter = v[1];
                                   pair.LargeDiameter = v[2];
                               });
    });
    doc.Object("beltLengths", [&](Source& sections) {
        for (int s = 0; s < BeltSections; ++s) {
            const std::string name(BeltSectionNames[s]);
            const json* rows = sections.Raw(name.c_str());
            if (!rows)
                continue;
            for (std::size_t i : Source::Indexes(*rows, sections.At(name.c_str()))) {
                std::array<double, 2> pair{};
                // Each length row must be exactly two numbers, added as a pair in file order.
                Source::FixedOf((*rows)[i], sections.At(name.c_str()), pair, false);
                motor.BeltLengths[s].Add(pair[0], pair[1]);
            }
        }
    });
    doc.Object("bushes", [&](Source& sections) {
        for (int s = 0; s < BeltSections; ++s)
            sections.Object(std::string(BeltSectionNames[s]).c_str(), [&](Source& counts) {
                // Members are named by belt count from "0" up to BushBeltCounts-1; each holds
                // [diameter, bush] pairs of whole numbers.
                for (int z = 0; z < BushBeltCounts; ++z) {
                    const std::string key = std::to_string(z);
                    const json* rows = counts.Raw(key.c_str());
                    if (!rows)
                        continue;
                    for (std::size_t i : Source::Indexes(*rows, counts.At(key.c_str()))) {
                        const json& pair = (*rows)[i];
                        const std::string where = counts.At(key.c_str()) + "[" + std::to_string(i) + "]";
                        if (!pair.is_array() || pair.size() != 2)
                            throw platform::Exception(where + ": expects [diameter, bush]");
                        motor.BushLists[s][z].Add(Source::IntOf(pair[0], where), Source::IntOf(pair[1], where));
                    }
                }
            });
    });
    // Standard powers are appended in file order; an absent list adds none.
    for (double p : doc.Doubles("standardPowers"))
        motor.StdMotorPowers.Add(p);
}

void ReadDesignTables(Source& doc, CBeltDesignTables& tables)
{
    // Every speed slot starts at -1, so slots past the given speeds stay -1.
    for (auto& row : tables.Speeds)
        row.fill(-1);
    doc.Object("sections", [&](Source& sections) {
        for (int s = 0; s < BeltSections; ++s)
            sections.Object(std::string(BeltSectionNames[s]).c_str(), [&](Source& t) {
                const std::vector<double> speeds = t.Doubles("speeds");
                // Speeds and diameters are truncated to whole numbers when stored; 1450.7 is
                // stored as 1450.
                if (speeds.size() > DesignSpeedRows)
                    t.Fail("\"speeds\" holds at most 100 rows");
                for (std::size_t i = 0; i < speeds.size(); ++i)
                    tables.Speeds[s][i] = static_cast<std::int32_t>(speeds[i]);
                const std::vector<double> diameters = t.Doubles("diameters");
                if (diameters.size() > DesignDiameterColumns)
                    t.Fail("\"diameters\" holds at most 20 columns");
                for (std::size_t i = 0; i < diameters.size(); ++i)
                    tables.Diameters[s][i] = static_cast<std::int32_t>(diameters[i]);
                // Both grids are required and must have one row per given speed; ratedPower rows
                // hold one number per given diameter, addedPower rows exactly RatioClasses
                // numbers. Example: three speeds and five diameters need three ratedPower rows of
                // five numbers.
                const auto readGrid = [&](const char* key, auto& grid, std::size_t width) {
                    const json* rows = t.Raw(key, true);
                    const auto indexes = Source::Indexes(*rows, t.At(key));
                    if (indexes.size() != speeds.size())
                        t.Fail(std::string("\"") + key + "\" needs one row per speed");
                    for (std::size_t i : indexes)
                        Source::FixedOf((*rows)[i], t.At(key) + "[" + std::to_string(i) + "]",
                                        std::span<double>(grid[i].data(), width), false);
                };
                readGrid("ratedPower", tables.RatedPower[s], diameters.size());
                readGrid("addedPower", tables.AddedPower[s], RatioClasses);
            });
    }, true);
}

void ReadParts(Source& doc, CPartMetaManager& parts)
{
    doc.Objects("groups", [&](Source& g) {
        // The group key is optional and may be an empty text.
        Units_Data* group = parts.AddGroup(g.Text("key"));
        g.Objects("units", [&](Source& u) {
            auto unit = std::make_unique<CPartMetaUnit>();
            unit->GroupName = u.Text("group", true);
            unit->Name = u.Text("name", true);
            unit->Required = u.Flag("required");
            unit->Caption = u.Text("caption");
            u.Objects("providers", [&](Source& p) {
                auto provider = std::make_unique<CPartProvider>();
                provider->Name = p.Text("name", true);
                p.Objects("specs", [&](Source& s) {
                    auto spec = std::make_unique<CPartSpec>();
                    spec->Name = s.Text("name", true);
                    // Each pattern is an array of texts, stored as the tokens of one CMatchSubName
                    // in order.
                    if (const json* patterns = s.Raw("patterns"))
                        for (std::size_t i : Source::Indexes(*patterns, s.At("patterns"))) {
                            auto pattern = std::make_unique<CMatchSubName>();
                            const std::string where = s.At("patterns") + "[" + std::to_string(i) + "]";
                            for (std::size_t t : Source::Indexes((*patterns)[i], where))
                                pattern->Tokens.push_back(Source::TextOf((*patterns)[i][t], where));
                            spec->Patterns.Add(pattern.release());
                        }
                    spec->Weight = s.Double("weight");
                    spec->FirstText = s.Text("class");
                    spec->SecondText = s.Text("description");
                    provider->Specs.Add(spec.release());
                });
                unit->Providers.Add(provider.release());
            });
            group->Add(unit.release());
        });
    });
}

template <typename T, typename Read>
void ReadSeriesFolder(const fs::path& folder, CMyList<T>& list, Read read)
{
    // One series per file, added in file-name order; each file is a whole series document with its
    // own Done check.
    for (const fs::path& file : FilesOf(folder))
        ReadDocument(file, [&](Source& s) {
            auto series = std::make_unique<T>();
            read(s, *series);
            list.Add(series.release());
        });
}

} // namespace

void ReadClassicSources(const fs::path& folder, CParaData& catalogue)
{
    // The single-document files are read with ReadDocument, so each must exist and parse, while
    // the series folders may be missing or empty. Any error throws and leaves the series added so
    // far in the catalogue.
    ReadDocument(folder / "categories.json", [&](Source& s) { ReadCategories(s, catalogue.Categories); });
    ReadSeriesFolder(folder / "belt", catalogue.FanSeriesList(), ReadBeltSeries);
    ReadSeriesFolder(folder / "direct", catalogue.DirectSeriesList(), ReadDirectSeries);
    ReadSeriesFolder(folder / "pipe", catalogue.PipeSeriesList(), ReadPipeSeries);
    ReadSeriesFolder(folder / "axial", catalogue.AxialSeriesList(), ReadAxialSeries);
    ReadDocument(folder / "motors.json", [&](Source& s) { ReadMotors(s, catalogue.MotorData()); });
    ReadDocument(folder / "belts.json", [&](Source& s) { ReadBelts(s, catalogue.MotorData()); });
    ReadDocument(folder / "design-tables.json",
                 [&](Source& s) { ReadDesignTables(s, catalogue.MotorData().DesignTables); });
    ReadDocument(folder / "smart.json", [&](Source& s) { ReadSmart(s, catalogue); });
    ReadDocument(folder / "parts.json", [&](Source& s) { ReadParts(s, catalogue.Accessories); });
}

void WriteClassicCatalogue(CParaData& catalogue, const fs::path& folder)
{
    // lib/data is created for the parts file; create_directories also creates folder itself.
    fs::create_directories(folder / "lib" / "data");
    static constexpr ClassicFile files[] = {ClassicFile::Base,   ClassicFile::Fan,   ClassicFile::Pipe,
                                            ClassicFile::Motor,  ClassicFile::Direct, ClassicFile::Axial,
                                            ClassicFile::Smart};
    for (ClassicFile f : files) {
        // Each classic file's path is derived from a .par name in the target folder. Each is
        // written atomically, and the first failure throws, leaving files written before it in
        // place.
        const std::string path = CatalogueFileName((folder / "Kestrane.par").string(), f);
        std::string error;
        if (!platform::WriteFileAtomically(path, catalogue.FileBytes(f), &error))
            throw platform::Exception(path + ": " + error);
    }
    const std::string parts = (folder / "lib" / "data" / "part.dat").string();
    std::string error;
    if (!platform::WriteFileAtomically(parts, catalogue.Accessories.FileBytes(), &error))
        throw platform::Exception(parts + ": " + error);
}

} // namespace classic

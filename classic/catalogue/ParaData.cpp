/*
 * Keeps the catalogue contents in one shared CParaData and loads each catalogue file on demand.
 * Load builds the file name from the catalogue path and a per-file suffix, and LoadBytes checks
 * the tag and version and hands the body to ParseBody. ParseBody replaces the held contents only
 * after a complete read, and a loaded flag then keeps the file from being read again, except for
 * the smart file. The getters load from the path that OpenBase or OpenAll stored, the Find
 * functions walk series, model and variant by key texts, and FileBytes writes the same layout
 * back.
 */
#include "classic/catalogue/ParaData.h"

#include "classic/catalogue/ClassicConstants.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"

#include <algorithm>

namespace classic {

namespace {

// Indexed by the ClassicFile value, so the order here must follow the enum's.
constexpr std::array<std::string_view, ClassicFileCount> Suffixes = {
    ".base.para", ".fan.para", ".pipe.para", ".motor.para", ".direct.para", ".axial.para", ".smart.para"};

template <typename T>
void SetOut(T** out, T* value)
{
    if (out)
        *out = value;
}

// The series of a list whose code equals the given one; the list's first series when none does.
template <typename T>
CSeriesBase* SeriesOrFirst(CMyList<T>& list, const std::string& code)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.Get(i)->Code == code)
            return list.Get(i);
    return list.Count() > 0 ? list.Get(0) : nullptr;
}

// Unlike SeriesOrFirst, there is no fallback: an unknown code gives null.
template <typename T>
CSeriesBase* SeriesByCode(CMyList<T>& list, const std::string& code)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.Get(i)->Code == code)
            return list.Get(i);
    return nullptr;
}

} // namespace

std::string_view FileSuffix(ClassicFile file) { return Suffixes[static_cast<std::size_t>(file)]; }

std::string CatalogueFileName(std::string_view cataloguePath, ClassicFile file)
{
    // Only the last path component may lose its extension. "data/v1.2/fans.cat" gives
    // "data/v1.2/fans.fan.para", while "data/v1.2/fans" keeps the whole path, since its last dot
    // lies before the last '/'.
    const std::size_t slash = cataloguePath.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = cataloguePath.rfind('.');
    const std::string_view stem =
        dot != std::string_view::npos && dot >= nameStart ? cataloguePath.substr(0, dot) : cataloguePath;
    return std::string(stem) + std::string(FileSuffix(file));
}

std::string AngleText(double angle) { return platform::FloatToStr(angle); }

CParaData& TheParaData()
{
    // Created on the first call and shared by the free Find functions below.
    static CParaData instance;
    return instance;
}

// motor_ is never null: it starts empty and ParseBody only replaces it with a fully read file. So
// the motor getters may dereference it before any motor file loads.
CParaData::CParaData() : motor_(std::make_unique<CMotorFile>()) {}

CParaData::~CParaData() = default;

bool CParaData::Load(ClassicFile file, const std::string& path)
{
    // A loaded file is not read again. The smart file is never marked loaded, so each call reads
    // it anew.
    if (file != ClassicFile::Smart && IsLoaded(file))
        return true;
    const std::string name = platform::ResolveCaseInsensitive(CatalogueFileName(path, file));
    std::string bytes;
    // A missing or unreadable file is no error: the result is true, nothing is marked loaded, and
    // a later call tries again.
    if (!platform::FileExists(name) || !platform::ReadWholeFile(name, bytes))
        return true;
    return LoadBytes(file, bytes, name);
}

namespace {

template <typename T>
bool ParseList(ClassicReader& in, CMyList<T>& target)
{
    // Reading into a fresh list leaves target untouched when the file is damaged, so the previous
    // contents survive a failed load.
    CMyList<T> list;
    ReadRecordList(in, list);
    if (!in.Ok())
        return false;
    target = std::move(list);
    return true;
}

} // namespace

bool CParaData::ParseBody(ClassicFile file, ClassicReader& in)
{
    switch (file) {
    case ClassicFile::Base: return ParseList(in, Categories);
    case ClassicFile::Fan: return ParseList(in, fanSeries_);
    case ClassicFile::Pipe: return ParseList(in, pipeSeries_);
    case ClassicFile::Direct: return ParseList(in, directSeries_);
    case ClassicFile::Axial: return ParseList(in, axialSeries_);
    case ClassicFile::Motor: {
        auto contents = std::make_unique<CMotorFile>();
        if (!contents->ReadFrom(in))
            return false;
        motor_ = std::move(contents);
        return true;
    }
    case ClassicFile::Smart: {
        CMyList<CFanFirstSel_Key> keys;
        const int n = in.Count(8);
        for (int k = 0; k < n && in.Ok(); ++k) {
            auto key = std::make_unique<CFanFirstSel_Key>(in.Text());
            // Each key text is followed directly by the list of its records. A key is kept only
            // when both were read.
            ReadRecordList(in, *key);
            if (in.Ok())
                keys.Add(key.release());
        }
        if (!in.Ok())
            return false;
        // The map is emptied before the old keys are replaced, so no entry is left pointing at a
        // replaced key. It is then rebuilt over the new list's entries.
        firstSelMap_.Clear();
        firstSelKeys_ = std::move(keys);
        for (int k = 0; k < firstSelKeys_.Count(); ++k)
            firstSelMap_.Add(firstSelKeys_.Get(k)->Key, firstSelKeys_.Get(k));
        return true;
    }
    }
    return false;
}

bool CParaData::LoadBytes(ClassicFile file, std::string_view bytes, const std::string& name)
{
    if (file != ClassicFile::Smart && IsLoaded(file))
        return true;
    ClassicReader in(bytes);
    const std::string tag = in.Text();
    // The tag must come first and equal CatalogueTag. Otherwise the wrong-format message is shown
    // and nothing is parsed.
    if (!in.Ok() || tag != CatalogueTag) {
        platform::MessageBox(WrongFormatMessage, platform::CaptionError, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    const std::int32_t version = in.Int();
    // Only a version above CatalogueVersion is refused. Older ones take the same parsing, since
    // ParseBody is not given the version.
    if (in.Ok() && version > CatalogueVersion) {
        platform::MessageBox(NewerVersionMessage, platform::CaptionError, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    // An unreadable version after a good tag also ends here, reported as a damaged file with the
    // reader's error.
    if (!in.Ok() || !ParseBody(file, in)) {
        ReportDamagedFile(name, in.Error(), "CParaData *");
        return false;
    }
    // The flag is set only after a full parse, so a failed load leaves the file to be tried again.
    if (file != ClassicFile::Smart)
        loaded_[static_cast<std::size_t>(file)] = true;
    return true;
}

bool CParaData::LoadBase(const std::string& path) { return Load(ClassicFile::Base, path); }
bool CParaData::LoadFan(const std::string& path) { return Load(ClassicFile::Fan, path); }
bool CParaData::LoadPipe(const std::string& path) { return Load(ClassicFile::Pipe, path); }
bool CParaData::LoadMotor(const std::string& path) { return Load(ClassicFile::Motor, path); }
bool CParaData::LoadDirect(const std::string& path) { return Load(ClassicFile::Direct, path); }
bool CParaData::LoadAxial(const std::string& path) { return Load(ClassicFile::Axial, path); }
void CParaData::LoadSmart(const std::string& path) { Load(ClassicFile::Smart, path); }

CFanFirstSel_Key* CParaData::AddFirstSelKey(const std::string& key)
{
    // The same object goes into the key list, which FileBytes writes, and into the map that
    // look-ups use.
    auto* list = new CFanFirstSel_Key(key);
    firstSelKeys_.Add(list);
    firstSelMap_.Add(key, list);
    return list;
}

bool CParaData::OpenBase(const std::string& path)
{
    // A repeated path returns at once. The path is stored when LoadBase reports success, which
    // includes a missing base file.
    if (path == storedPath_)
        return true;
    const bool ok = LoadBase(path);
    if (ok)
        storedPath_ = path;
    return ok;
}

bool CParaData::OpenAll(const std::string& path)
{
    // The single loads' results are ignored: the path is stored and true returned even for a
    // damaged file. The getters then retry an unloaded file from that path.
    if (path == storedPath_)
        return true;
    LoadBase(path);
    LoadFan(path);
    LoadPipe(path);
    LoadMotor(path);
    LoadDirect(path);
    LoadAxial(path);
    LoadSmart(path);
    storedPath_ = path;
    return true;
}

CMyList<CFanSeries>& CParaData::GetFanSeries()
{
    // Loads from the stored path on first use; once the file is loaded, the call returns at once.
    LoadFan(storedPath_);
    return fanSeries_;
}

CMyList<CFanSeries_Direct>& CParaData::GetDirectSeries()
{
    LoadDirect(storedPath_);
    return directSeries_;
}

CMyList<CFanSeries_Pipe>& CParaData::GetPipeSeries()
{
    LoadPipe(storedPath_);
    return pipeSeries_;
}

CMyList<CFanSeries_Axial>& CParaData::GetAxialSeries()
{
    LoadAxial(storedPath_);
    return axialSeries_;
}

CMyMap<std::string, CFanFirstSel_Key*>& CParaData::GetFirstSelMap()
{
    // Because the smart file is never marked loaded, each call reads and parses it again when it
    // exists.
    LoadSmart(storedPath_);
    return firstSelMap_;
}

CMyList<CMotor>& CParaData::GetMotorList(int group, int poleClass)
{
    LoadMotor(storedPath_);
    // at() throws std::out_of_range for a group outside 0 to 1 or a pole class outside 0 to 3.
    return motor_->MotorLists.at(static_cast<std::size_t>(group)).at(static_cast<std::size_t>(poleClass));
}

bool CParaData::GetStdMotorPower(double& power)
{
    LoadMotor(storedPath_);
    CMyList_S<double>& powers = motor_->StdMotorPowers;
    // Rounds power up to the first standard power, in list order, that is at least as large. With
    // 4, 5.5, 7.5 and a power of 5, power becomes 5.5. When none is large enough, power stays as
    // it was and the result is false.
    for (int i = 0; i < powers.Count(); ++i) {
        const double standard = powers.Get(i);
        if (standard >= power) {
            power = standard;
            return true;
        }
    }
    return false;
}

int CParaData::GetMotorPoles(int kind, const std::string& code, double value)
{
    // Unlike the getters, this loads nothing. An unloaded list is empty, so the result is then 0.
    CSeriesBase* series = nullptr;
    switch (kind) {
    case KindBelt: series = SeriesOrFirst(fanSeries_, code); break;
    case KindDirect: series = SeriesOrFirst(directSeries_, code); break;
    case KindAxial: series = SeriesOrFirst(axialSeries_, code); break;
    case KindPipe: series = SeriesOrFirst(pipeSeries_, code); break;
    default: return 0;
    }
    if (!series)
        return 0;
    // The pole table has five entries: a sixth or later band never holds a value.
    const int bands = std::min<int>(series->PoleLow.Count(), static_cast<int>(MotorPoleList.size()));
    for (int q = 0; q < bands; ++q) {
        const double low = series->PoleLow.Get(q);
        const double high = series->PoleHigh.Get(q);  // "超出范围" when the upper list is shorter
        // Bounds are exclusive and -1 leaves a side open. With low -1 and high 15, a value of 10
        // picks band 0. The first matching band wins.
        if ((high > value || high == -1) && (low < value || low == -1))
            return static_cast<int>(MotorPoleList[static_cast<std::size_t>(q)]);
    }
    return 0;
}

std::string CParaData::GetSeriesProperty(int kind, const std::string& code, const std::string& key)
{
    CSeriesBase* series = nullptr;
    switch (kind) {
    case KindBelt: series = SeriesByCode(fanSeries_, code); break;
    case KindDirect: series = SeriesByCode(directSeries_, code); break;
    case KindAxial: series = SeriesByCode(axialSeries_, code); break;
    case KindPipe: series = SeriesByCode(pipeSeries_, code); break;
    default: return {};
    }
    return series ? series->Properties.Get(key) : std::string();
}

bool CParaData::FindBeltFan(const std::string& code, const std::optional<std::string>& subType,
                            const std::optional<std::string>& model, CFanSeries** seriesOut, CFanSubType** subOut,
                            CFanModel** modelOut)
{
    // Outputs are filled level by level. On false, the outputs of the levels that matched are
    // already set and the rest are untouched.
    CMyList<CFanSeries>& list = GetFanSeries();
    CFanSeries* series = nullptr;
    for (int i = 0; i < list.Count() && !series; ++i)
        if (list.Get(i)->Code == code)
            series = list.Get(i);
    if (!series)
        return false;
    SetOut(seriesOut, series);
    // Without a sub-type the search stops at the series with true, and the deeper outputs keep
    // their old values.
    if (!subType)
        return true;
    CFanSubType* sub = nullptr;
    for (int i = 0; i < series->SubTypes.Count() && !sub; ++i)
        if (series->SubTypes.Get(i)->Name == *subType)
            sub = series->SubTypes.Get(i);
    if (!sub)
        return false;
    SetOut(subOut, sub);
    if (!model)
        return true;
    for (int i = 0; i < sub->Models.Count(); ++i)
        if (sub->Models.Get(i)->ModelName == *model) {
            SetOut(modelOut, sub->Models.Get(i));
            return true;
        }
    return false;
}

bool CParaData::FindPipeFan(const std::string& code, const std::optional<std::string>& model,
                            const std::optional<std::string>& voltage, CFanSeries_Pipe** seriesOut,
                            CFanModel_Pipe** modelOut, CVoltage_Pipe** variantOut)
{
    CMyList<CFanSeries_Pipe>& list = GetPipeSeries();
    // Every series with the code is searched, so a model or voltage missing from one is looked for
    // in a later series with the same code.
    for (int s = 0; s < list.Count(); ++s) {
        CFanSeries_Pipe* series = list.Get(s);
        if (series->Code != code)
            continue;
        SetOut(seriesOut, series);
        // Unlike FindBeltFan, the outputs below the requested level are cleared to null.
        if (!model) {
            SetOut<CFanModel_Pipe>(modelOut, nullptr);
            SetOut<CVoltage_Pipe>(variantOut, nullptr);
            return true;
        }
        for (int m = 0; m < series->Models.Count(); ++m) {
            CFanModel_Pipe* fan = series->Models.Get(m);
            if (fan->ModelName != *model)
                continue;
            SetOut(modelOut, fan);
            if (!voltage) {
                SetOut<CVoltage_Pipe>(variantOut, nullptr);
                return true;
            }
            for (int v = 0; v < fan->Voltages.Count(); ++v)
                if (fan->Voltages.Get(v)->Voltage == *voltage) {
                    SetOut(variantOut, fan->Voltages.Get(v));
                    return true;
                }
        }
    }
    return false;
}

bool CParaData::FindAxialFan(const std::string& code, const std::string& impellerKey, const std::string& bladeKey,
                             const std::string& poleKey, const std::optional<std::string>& angle,
                             CFanSeries_Axial** seriesOut, CFanPole_Axial** poleOut, CFanLamina_Axial** laminaOut,
                             CFanImpeller_Axial** impellerOut, CFanAgio_Axial** angleOut)
{
    CMyList<CFanSeries_Axial>& list = GetAxialSeries();
    // Only the angle output is cleared up front. The others keep their old values until a level
    // matches.
    SetOut<CFanAgio_Axial>(angleOut, nullptr);
    for (int s = 0; s < list.Count(); ++s) {
        CFanSeries_Axial* series = list.Get(s);
        if (series->Code != code)
            continue;
        SetOut(seriesOut, series);
        for (int i = 0; i < series->Impellers.Count(); ++i) {
            CFanImpeller_Axial* impeller = series->Impellers.Get(i);
            // Keys are compared as texts: diameter, blade and pole counts through IntToStr, the
            // angle through AngleText. A mismatch at any level moves on to the next sibling rather
            // than failing.
            if (platform::IntToStr(impeller->Diameter) != impellerKey)
                continue;
            SetOut(impellerOut, impeller);
            for (int b = 0; b < impeller->Blades.Count(); ++b) {
                CFanLamina_Axial* lamina = impeller->Blades.Get(b);
                if (platform::IntToStr(lamina->BladeCount) != bladeKey)
                    continue;
                SetOut(laminaOut, lamina);
                for (int p = 0; p < lamina->Poles.Count(); ++p) {
                    CFanPole_Axial* pole = lamina->Poles.Get(p);
                    if (platform::IntToStr(pole->Poles) != poleKey)
                        continue;
                    SetOut(poleOut, pole);
                    if (!angle)
                        return true;
                    for (int a = 0; a < pole->Angles.Count(); ++a)
                        if (AngleText(pole->Angles.Get(a)->BladeAngle) == *angle) {
                            SetOut(angleOut, pole->Angles.Get(a));
                            return true;
                        }
                }
            }
        }
    }
    return false;
}

std::string CParaData::FileBytes(ClassicFile file)
{
    ClassicWriter out;
    WriteCatalogueHeader(out);
    switch (file) {
    case ClassicFile::Base: WriteRecordList(out, Categories); break;
    case ClassicFile::Fan: WriteRecordList(out, fanSeries_); break;
    case ClassicFile::Pipe: WriteRecordList(out, pipeSeries_); break;
    case ClassicFile::Motor: motor_->WriteTo(out); break;
    case ClassicFile::Direct: WriteRecordList(out, directSeries_); break;
    case ClassicFile::Axial: WriteRecordList(out, axialSeries_); break;
    case ClassicFile::Smart:
        out.Count(static_cast<std::size_t>(firstSelKeys_.Count()));
        for (int k = 0; k < firstSelKeys_.Count(); ++k) {
            out.Text(firstSelKeys_.Get(k)->Key);
            // Each key is written as its text followed by its records, through its
            // CMyList<CFanFirstSel> base, matching ParseBody's reading of the smart file.
            WriteRecordList(out, *static_cast<CMyList<CFanFirstSel>*>(firstSelKeys_.Get(k)));
        }
        break;
    }
    return out.Take();
}

bool FindBeltFan(const std::string& code, const std::optional<std::string>& subType,
                 const std::optional<std::string>& model, CFanSeries** series, CFanSubType** sub, CFanModel** fanModel)
{
    // Forwards to the shared instance, so the files load from the path it last stored.
    return TheParaData().FindBeltFan(code, subType, model, series, sub, fanModel);
}

bool FindPipeFan(const std::string& code, const std::optional<std::string>& model,
                 const std::optional<std::string>& voltage, CFanSeries_Pipe** series, CFanModel_Pipe** fanModel,
                 CVoltage_Pipe** variant)
{
    return TheParaData().FindPipeFan(code, model, voltage, series, fanModel, variant);
}

bool FindAxialFan(const std::string& code, const std::string& impeller, const std::string& blades,
                  const std::string& poles, const std::optional<std::string>& angle, CFanSeries_Axial** series,
                  CFanPole_Axial** pole, CFanLamina_Axial** lamina, CFanImpeller_Axial** impellerOut,
                  CFanAgio_Axial** angleOut)
{
    return TheParaData().FindAxialFan(code, impeller, blades, poles, angle, series, pole, lamina, impellerOut,
                                      angleOut);
}

} // namespace classic

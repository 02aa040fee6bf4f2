// The sample catalogue staged in Norvo's program folder: every file reads and writes back to the
// same bytes, it holds what the selections and dialogs need, and its curves agree with the fan laws.
#include "tests/classic/catalogue/ClassicFixture.h"

#include "classic/catalogue/MotorSpecOrder.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/IniFile.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <utility>
#include <vector>

using namespace classic;
using namespace classic::test;

namespace {

// Sums c[i]·(q − x0)^i for i from 0 to n−1, building the power of (q − x0) step by step rather
// than calling pow. For example, c = {1, 2, 3}, x0 = 10 and q = 12 give 1 + 2·2 + 3·4 = 17. With n
// = 0 the result is 0.
double Eval(const double* c, int n, double x0, double q)
{
    // Starting the power at 1 makes c[0] the constant term. The comma expression in the loop
    // multiplies the power only after each term has been added.
    double sum = 0, power = 1;
    for (int i = 0; i < n; ++i, power *= (q - x0))
        sum += c[i] * power;
    return sum;
}

// The staged catalogue, opened once for the whole suite.
CParaData& Sample()
{
    // The static local is built once, on first call. It is allocated and never deleted, so every
    // test sees the same object for the rest of the process, and a change made by one test is seen
    // by the later ones.
    static CParaData* data = [] {
        auto* d = new CParaData;
        d->OpenAll(StagedCataloguePath());
        // Called right after loading and before any test reaches the object. The returned map is
        // not kept here.
        d->GetFirstSelMap();
        return d;
    }();
    return *data;
}

// Calls each with 21 evenly spaced flows, both ends included. For example, low 1000 and high 3000
// give 1000, 1100, …, 3000.
template <typename Each>
void ForEachFlow(double low, double high, Each each)
{
    for (int i = 0; i <= 20; ++i)
        each(low + (high - low) * i / 20);
}

// Works for every type that exposes CoefficientCount, MinFlow and MaxFlow as fields: the direct
// and pipe variants and the axial angles. The belt model reads its range through accessor calls,
// so it is checked inline instead.
template <typename Curves>
bool HasCurves(const Curves& c)
{
    // A variant needs at least one coefficient and a range of nonzero width. A variant whose
    // minimum flow equals its maximum counts as having no curves.
    return c.CoefficientCount > 0 && c.MaxFlow > c.MinFlow;
}

// Some model of the series (of any kind, in the category unless that is empty) carries curves
// over a flow range: a selection can find it.
bool HasPerformanceData(CParaData& d, const std::string& category, const std::string& code)
{
    // The series code must match exactly. The category only narrows the search when it is given:
    // an empty category accepts a series of that code under any name.
    const auto inScope = [&](const auto& series) {
        return series.Code == code && (category.empty() || series.Name == category);
    };
    // The four kinds are searched in turn: belt, direct, pipe, then axial. The first model or
    // variant with curves ends the search, so one usable entry under any matching series is
    // enough.
    for (int s = 0; s < d.GetFanSeries().Count(); ++s) {
        CFanSeries& series = *d.GetFanSeries().Get(s);
        if (inScope(series))
            for (int t = 0; t < series.SubTypes.Count(); ++t)
                for (int m = 0; m < series.SubTypes.Get(t)->Models.Count(); ++m) {
                    const CFanModel& model = *series.SubTypes.Get(t)->Models.Get(m);
                    // Same test as HasCurves, written out because CFanModel gives its flow range
                    // through MinFlow() and MaxFlow() calls.
                    if (model.CoefficientCount > 0 && model.MaxFlow() > model.MinFlow())
                        return true;
                }
    }
    for (int s = 0; s < d.GetDirectSeries().Count(); ++s) {
        CFanSeries_Direct& series = *d.GetDirectSeries().Get(s);
        if (inScope(series))
            for (int m = 0; m < series.Models.Count(); ++m)
                for (int v = 0; v < series.Models.Get(m)->Motors.Count(); ++v)
                    if (HasCurves(*series.Models.Get(m)->Motors.Get(v)))
                        return true;
    }
    for (int s = 0; s < d.GetPipeSeries().Count(); ++s) {
        CFanSeries_Pipe& series = *d.GetPipeSeries().Get(s);
        if (inScope(series))
            for (int m = 0; m < series.Models.Count(); ++m)
                for (int v = 0; v < series.Models.Get(m)->Voltages.Count(); ++v)
                    if (HasCurves(*series.Models.Get(m)->Voltages.Get(v)))
                        return true;
    }
    for (int s = 0; s < d.GetAxialSeries().Count(); ++s) {
        CFanSeries_Axial& series = *d.GetAxialSeries().Get(s);
        if (inScope(series))
            for (int i = 0; i < series.Impellers.Count(); ++i)
                for (int b = 0; b < series.Impellers.Get(i)->Blades.Count(); ++b)
                    for (int p = 0; p < series.Impellers.Get(i)->Blades.Get(b)->Poles.Count(); ++p) {
                        CFanPole_Axial& pole = *series.Impellers.Get(i)->Blades.Get(b)->Poles.Get(p);
                        for (int a = 0; a < pole.Angles.Count(); ++a)
                            if (HasCurves(*pole.Angles.Get(a)))
                                return true;
                    }
    }
    // Reached when no series in scope has that code, or when none of its models or variants
    // carries curves.
    return false;
}

// A series name with the category it is named under (empty: any).
using NamedSeries = std::vector<std::pair<std::string, std::string>>;

} // namespace

TEST(ClassicSampleCatalogue, EveryFileWritesBackToItsOwnBytes)
{
    // Every dialog raised while the object lives is recorded rather than shown. The final
    // expectation requires that loading and reading raise none.
    platform::ScopedScriptedDialogs dialogs;
    CParaData data;
    // A fresh object rather than the shared one, so that every dialog raised while loading falls
    // under the scripted dialogs above.
    data.OpenAll(StagedCataloguePath());
    for (int f = 0; f < ClassicFileCount; ++f) {
        const auto file = static_cast<ClassicFile>(f);
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(CatalogueFileName(StagedCataloguePath(), file), bytes));
        // Only the Smart file may be absent from the loaded set. Its bytes are still compared
        // below.
        if (file != ClassicFile::Smart) {
            EXPECT_TRUE(data.IsLoaded(file)) << f;
        }
        // What the object would write must equal the file on disk byte for byte. Any change in
        // field order, formatting or padding fails here, reported with the file's suffix.
        EXPECT_EQ(data.FileBytes(file), bytes) << FileSuffix(file);
    }
    std::string parts;
    // The accessory file is read from the source tree's lib/data folder, not from the staged
    // catalogue path.
    const std::string partFile = std::string(NORVO_CLASSIC_DIR) + "/lib/data/part.dat";
    ASSERT_TRUE(platform::ReadWholeFile(partFile, parts));
    // The accessories are read on their own through ReadFile, and their written-back bytes must
    // also equal the file.
    ASSERT_TRUE(data.Accessories.ReadFile(partFile));
    EXPECT_EQ(data.Accessories.FileBytes(), parts);
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST(ClassicSampleCatalogue, CategoriesOfEveryKindAMixedAndAnEmptyOne)
{
    CParaData& d = Sample();
    std::set<int> kinds;
    for (int i = 0; i < d.Categories.Count(); ++i) {
        CCategory* c = d.Categories.Get(i);
        // The kinds gathered here must come to exactly the six values checked after the loop.
        kinds.insert(c->Kind);
        // Every series a category names carries the category's name.
        for (int k = 0; k < 4; ++k)
            for (int s = 0; s < c->SeriesCodes[k].Count(); ++s) {
                const std::string code = c->SeriesCodes[k].Get(s);
                bool found = false;
                // Does not stop at the first match. Every series carrying the code must bear the
                // category's name, so a duplicate code under another name also fails.
                const auto check = [&](auto& list) {
                    for (int j = 0; j < list.Count(); ++j)
                        if (list.Get(j)->Code == code) {
                            found = true;
                            EXPECT_EQ(list.Get(j)->Name, c->Name) << code;
                        }
                };
                if (k == 0) check(d.GetFanSeries());
                if (k == 1) check(d.GetDirectSeries());
                if (k == 2) check(d.GetAxialSeries());
                if (k == 3) check(d.GetPipeSeries());
                // A code that no series of its kind carries fails, even if a series of another
                // kind has it.
                EXPECT_TRUE(found) << code;
            }
    }
    // Set equality: a category of any other kind fails, and so does a missing one.
    EXPECT_EQ(kinds, (std::set<int>{-2, -1, 0, 1, 2, 3}));
    EXPECT_EQ(d.Categories.Get(0)->Name, "空调离心风机");
    // Quick-selection rows with "?" patterns, under the keys the controller forms.
    ASSERT_TRUE(d.GetFirstSelMap().Exists("空调离心风机__通风"));
    // For these two arguments the table must hold a row; its first pattern names a series and its
    // third is the wildcard.
    CFanFirstSel* row = d.GetFirstSelMap().Get("空调离心风机__通风")->FindRow(3000, 500);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Patterns[0], "KT4-72");
    EXPECT_EQ(row->Patterns[2], "?");
    EXPECT_TRUE(d.GetFirstSelMap().Exists("轴流风机__"));
}

TEST(ClassicSampleCatalogue, BeltFansAgreeWithTheFanLaws)
{
    CParaData& d = Sample();
    bool singleInlet = false, doubleInlet = false;
    int models = 0;
    for (int s = 0; s < d.GetFanSeries().Count(); ++s) {
        CFanSeries* series = d.GetFanSeries().Get(s);
        EXPECT_GT(series->SafetyRows.Count(), 0);
        EXPECT_TRUE(series->Properties.Exists("通风"));
        for (int t = 0; t < series->SubTypes.Count(); ++t) {
            CFanSubType* sub = series->SubTypes.Get(t);
            (sub->DoubleInlet ? doubleInlet : singleInlet) = true;
            // models counts every belt model of every series and sub-type. Together they must come
            // to at least 20.
            for (int m = 0; m < sub->Models.Count(); ++m, ++models) {
                CFanModel* model = sub->Models.Get(m);
                const int n = model->CoefficientCount;
                const double x0 = model->CurveOffset;
                SCOPED_TRACE(series->Code + " " + model->ModelName);
                // There must be at least one octave row per curve coefficient.
                EXPECT_GE(model->Octaves.Count(), n);
                EXPECT_GT(model->MaxFlow(), model->MinFlow());
                EXPECT_LT(model->MinSpeed(), model->RatedSpeed());
                EXPECT_GT(model->MaxSpeed(), model->RatedSpeed());
                EXPECT_FALSE(model->SameSpeedLines.empty());
                EXPECT_FALSE(model->EfficiencyLevels.empty());
                EXPECT_GT(model->TestPoints.Count(), 0);
                // At each of the 21 flows the curves must agree with one another through the fan
                // laws.
                ForEachFlow(model->MinFlow(), model->MaxFlow(), [&](double q) {
                    const double p = Eval(model->Curve(CFanModel::TotalPressure), n, x0, q);
                    const double eta = Eval(model->Curve(CFanModel::TotalEfficiency), n, x0, q);
                    const double lws = Eval(model->Curve(CFanModel::SpecificSound), n, x0, q);
                    const double watts = Eval(model->Curve(CFanModel::ShaftPower), n, x0, q);
                    const double lwa = Eval(model->Curve(CFanModel::SoundLevel), n, x0, q);
                    EXPECT_GT(p, 0);
                    EXPECT_GT(eta, 0.3);
                    EXPECT_LE(eta, 1);
                    // Power equals q/3600 · p / η within 1 %. For example, q = 3600, p = 500 and η
                    // = 0.5 give 1000.
                    EXPECT_NEAR(watts, q / 3600 * p / eta, 0.01 * watts);
                    // Sound level equals specific sound plus 10·log10(p²·q/60) − 19.8, within 0.3.
                    // For example, p = 500 and q = 3600 give p²q/60 = 1.5e7, a log term of 71.76,
                    // so the sound level is the specific sound + 51.96.
                    EXPECT_NEAR(lwa, lws + 10 * std::log10(p * p * q / 60) - 19.8, 0.3);
                    // Flow by power, where the power still rises with the flow.
                    const double further = Eval(model->Curve(CFanModel::ShaftPower), n, x0, q + 0.02 * q);
                    // The power-to-flow curve is checked only where a 2 % larger flow raises the
                    // power by more than 0.2 %. Where the power is flat or falling, one power maps
                    // to more than one flow.
                    if (further > watts * 1.002) {
                        // The inverse curve takes the power as its argument and is expanded around
                        // its own offset, not CurveOffset.
                        const double back = Eval(model->Curve(CFanModel::FlowByPower), n, model->Curve5Offset, watts);
                        EXPECT_NEAR(back, q, 0.02 * q);
                    }
                    // The maximum speed and shaft power leave room for the whole flow range.
                    EXPECT_LE(q * p / eta / 3.6e6, model->MaxShaftPower());
                });
                // The impeller diameter is divided by 1000 before being raised to the fourth
                // power. For example, 500 gives 0.5⁴ = 0.0625.
                const double d4 = std::pow(model->ImpellerDiameter() / 1000, 4);
                for (int o = 0; o < model->Octaves.Count(); ++o) {
                    CFrequency8* row = model->Octaves.Get(o);
                    const double p = Eval(model->Curve(CFanModel::TotalPressure), n, x0, row->Key);
                    // Each octave row's similarity value must equal d4 · p / (Key/3600)² within 2
                    // %. For example, d4 = 0.0625, Key = 3600 and p = 500 give 31.25.
                    EXPECT_NEAR(row->Similarity(), d4 * p / std::pow(row->Key / 3600, 2), 0.02 * row->Similarity());
                    // Octave keys must rise strictly; a repeated flow fails.
                    if (o > 0) {
                        EXPECT_GT(row->Key, model->Octaves.Get(o - 1)->Key);
                    }
                }
                EXPECT_GT(model->ShaftDiameter, 0);
                EXPECT_GT(model->BearingLoad(), 0);
                EXPECT_GT(model->OutSizes[3].Values[0], 0);
            }
        }
    }
    EXPECT_TRUE(singleInlet);
    EXPECT_TRUE(doubleInlet);
    EXPECT_GE(models, 20);
}

TEST(ClassicSampleCatalogue, DirectVariantsAtFiftyAndSixtyHertzPipeVariantsAtFifty)
{
    CParaData& d = Sample();
    std::set<double> directFrequencies, pipeFrequencies, volts;
    for (int s = 0; s < d.GetDirectSeries().Count(); ++s)
        for (int m = 0; m < d.GetDirectSeries().Get(s)->Models.Count(); ++m) {
            CFanModel_Direct* model = d.GetDirectSeries().Get(s)->Models.Get(m);
            for (int v = 0; v < model->Motors.Count(); ++v) {
                CMotor_Direct* variant = model->Motors.Get(v);
                directFrequencies.insert(variant->Frequency);
                volts.insert(variant->Volt);
                SCOPED_TRACE(model->ModelName + " " + variant->MotorName);
                ForEachFlow(variant->MinFlow, variant->MaxFlow, [&](double q) {
                    const auto& c = variant->Curves;
                    const int n = variant->CoefficientCount;
                    // The direct variants expand their curves around A_Averge.
                    const double total = Eval(c.Curve(CVariantCurves::TotalPressure), n, variant->A_Averge, q);
                    const double stat = Eval(c.Curve(CVariantCurves::StaticPressure), n, variant->A_Averge, q);
                    EXPECT_GT(stat, 0);
                    // Total pressure must stay above static pressure at every sampled flow, and
                    // static pressure must stay above zero.
                    EXPECT_GT(total, stat);
                    EXPECT_GT(Eval(c.Curve(CVariantCurves::Current), n, variant->A_Averge, q), 0);
                    // The speed curve may drift from the rated speed by at most 3 % across the
                    // flow range.
                    EXPECT_NEAR(Eval(c.Curve(CVariantCurves::Speed), n, variant->A_Averge, q), variant->RatingSped,
                                0.03 * variant->RatingSped);
                });
            }
            // The 60 Hz variant is the 50 Hz fan moved by the fan laws: flows x 1.2.
            CMotor_Direct* fifty = model->Motors.Get(0);
            CMotor_Direct* sixty = model->Motors.Get(1);
            ASSERT_EQ(sixty->Frequency, 60);
            EXPECT_NEAR(sixty->MaxFlow / fifty->MaxFlow, 1.2, 0.01);
        }
    for (int s = 0; s < d.GetPipeSeries().Count(); ++s)
        for (int m = 0; m < d.GetPipeSeries().Get(s)->Models.Count(); ++m) {
            CFanModel_Pipe* model = d.GetPipeSeries().Get(s)->Models.Get(m);
            for (int v = 0; v < model->Voltages.Count(); ++v) {
                CVoltage_Pipe* variant = model->Voltages.Get(v);
                pipeFrequencies.insert(variant->Frequency);
                const int n = variant->CoefficientCount;
                ForEachFlow(variant->MinFlow, variant->MaxFlow, [&](double q) {
                    const double stat =
                        Eval(variant->Curves.Curve(CVariantCurves::StaticPressure), n, variant->A_Averge, q);
                    const double total =
                        Eval(variant->Curves.Curve(CVariantCurves::TotalPressure), n, variant->A_Averge, q);
                    // Dynamic pressure is ½ · 1.2 · v², where v is q divided by
                    // OutletArea·3600e-6. For example, q = 360 and an area of 10000 give v = 10
                    // and a dynamic pressure of 60.
                    const double dynamic = 0.5 * 1.2 * std::pow(q / (variant->OutletArea * 3600e-6), 2);
                    // Static pressure may dip just below zero near the end of the range, but not
                    // below −1.
                    EXPECT_GT(stat, -1);
                    // Total pressure must equal static plus dynamic, within 1 plus 1 % of the
                    // total.
                    EXPECT_NEAR(total, stat + dynamic, 1 + 0.01 * total);
                });
                // The chart's flow axis must reach past every variant's maximum flow.
                EXPECT_GE(model->ChartFlowEnd, variant->MaxFlow);
            }
        }
    // Exact sets: direct variants come at 50 and 60 Hz and pipe variants only at 50. The volts
    // gathered from the direct variants must be exactly 220 and 380.
    EXPECT_EQ(directFrequencies, (std::set<double>{50, 60}));
    EXPECT_EQ(pipeFrequencies, (std::set<double>{50}));
    EXPECT_EQ(volts, (std::set<double>{220, 380}));
}

TEST(ClassicSampleCatalogue, AxialImpellersBladesPolesAndAngles)
{
    CParaData& d = Sample();
    // Only the first axial series is examined, and it must have exactly three impellers.
    CFanSeries_Axial* series = d.GetAxialSeries().Get(0);
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->Impellers.Count(), 3);
    std::set<int> poles, blades;
    for (int i = 0; i < series->Impellers.Count(); ++i) {
        CFanImpeller_Axial* impeller = series->Impellers.Get(i);
        for (int b = 0; b < impeller->Blades.Count(); ++b) {
            CFanLamina_Axial* lamina = impeller->Blades.Get(b);
            blades.insert(lamina->BladeCount);
            for (int p = 0; p < lamina->Poles.Count(); ++p) {
                CFanPole_Axial* pole = lamina->Poles.Get(p);
                poles.insert(pole->Poles);
                // Reset for each pole, so within one pole the angles, in list order, must have
                // strictly rising maximum flows.
                double previousFlow = 0;
                for (int a = 0; a < pole->Angles.Count(); ++a) {
                    CFanAgio_Axial* angle = pole->Angles.Get(a);
                    SCOPED_TRACE(std::to_string(impeller->Diameter) + " " + AngleText(angle->BladeAngle));
                    EXPECT_TRUE(angle->Usable);
                    EXPECT_GE(angle->Octaves.Count(), angle->CoefficientCount);
                    EXPECT_GT(angle->MaxFlow, previousFlow);  // steeper blades move more air
                    previousFlow = angle->MaxFlow;
                    const int n = angle->CoefficientCount;
                    // Starting this high lets the first sample pass. After that, total pressure
                    // must fall strictly with flow across the 21 points.
                    double previousPressure = 1e9;
                    ForEachFlow(angle->MinFlow, angle->MaxFlow, [&](double q) {
                        const double total = Eval(angle->Curve(CFanAgio_Axial::TotalPressure), n, angle->A_Averge, q);
                        const double stat = Eval(angle->Curve(CFanAgio_Axial::StaticPressure), n, angle->A_Averge, q);
                        const double eta = Eval(angle->Curve(CFanAgio_Axial::TotalEfficiency), n, angle->A_Averge, q);
                        const double etaStatic =
                            Eval(angle->Curve(CFanAgio_Axial::StaticEfficiency), n, angle->A_Averge, q);
                        EXPECT_LT(total, previousPressure);
                        previousPressure = total;
                        EXPECT_GT(stat, -1);
                        EXPECT_GT(total, stat);
                        EXPECT_GT(eta, 0.2);
                        EXPECT_LT(eta, 1);
                        // Static efficiency may equal total efficiency but must not exceed it.
                        EXPECT_LE(etaStatic, eta);
                        // Same power form as the belt check, divided by 1000. The 0.001 allows
                        // rounding in the stored maximum power.
                        EXPECT_LE(q * total / eta / 3.6e6, angle->MaxPower + 0.001);
                    });
                }
            }
        }
    }
    EXPECT_EQ(poles, (std::set<int>{2, 4, 6, 8}));
    EXPECT_EQ(blades, (std::set<int>{4, 6}));
}

TEST(ClassicSampleCatalogue, MotorsBeltsTablesAndAccessories)
{
    CParaData& d = Sample();
    // Every motor group and pole class must have more than three motors, listed with strictly
    // rising rated power.
    for (int group = 0; group < MotorGroups; ++group)
        for (int j = 0; j < PoleClasses; ++j) {
            CMyList<CMotor>& motors = d.GetMotorList(group, j);
            ASSERT_GT(motors.Count(), 3) << group << " " << j;
            for (int m = 1; m < motors.Count(); ++m)
                EXPECT_GT(motors.Get(m)->RatedPower, motors.Get(m - 1)->RatedPower);
            EXPECT_GT(motors.Get(0)->Speed(0, 1), motors.Get(0)->Speed(0, 0));  // 60 Hz runs faster
        }
    CMotorFile& motor = d.MotorData();
    for (int s = 0; s < BeltSections; ++s) {
        // Ratios must not fall from one pair to the next; equal neighbours pass.
        ASSERT_GT(motor.BeltLists[s].Count(), 10);
        for (int i = 1; i < motor.BeltLists[s].Count(); ++i)
            EXPECT_GE(motor.BeltLists[s].Get(i)->Ratio, motor.BeltLists[s].Get(i - 1)->Ratio);
        EXPECT_GT(motor.BeltLengths[s].Count(), 10);
        const auto& speeds = motor.DesignTables.Speeds[s];
        int rows = 0;
        // A speed row ends at the first −1. The terminator must come before DesignSpeedRows, and
        // more than 10 speeds must precede it.
        while (rows < DesignSpeedRows && speeds[rows] != -1)
            ++rows;
        EXPECT_GT(rows, 10);
        EXPECT_LT(rows, DesignSpeedRows);
        // Every small pulley of a pair has a column of the power table, and both pulleys have a
        // taper bush for every number of belts.
        const auto hasBush = [&](int belts, int diameter) {
            CMyList_Pair<int, int>& bushes = motor.BushLists[s][belts];
            for (int k = 0; k < bushes.Count(); ++k)
                if (bushes.Get(k).first == diameter)
                    return bushes.Get(k).second > 0;
            return false;
        };
        for (int i = 0; i < motor.BeltLists[s].Count(); ++i) {
            const CBelt& pair = *motor.BeltLists[s].Get(i);
            // Diameters are truncated to integers, because the power-table columns and bush
            // entries hold integers.
            const int small = static_cast<int>(pair.SmallDiameter), large = static_cast<int>(pair.LargeDiameter);
            const auto& columns = motor.DesignTables.Diameters[s];
            // The small pulley's diameter must be one of the power table's columns for this
            // section.
            EXPECT_NE(std::find(columns.begin(), columns.end(), small), columns.end()) << small;
            for (int belts = 0; belts < BushBeltCounts; ++belts) {
                EXPECT_TRUE(hasBush(belts, small)) << s << ": " << small << ", " << belts << " belts";
                EXPECT_TRUE(hasBush(belts, large)) << s << ": " << large << ", " << belts << " belts";
            }
        }
    }
    // GetStdMotorPower replaces its argument in place: 6 must become 7.5, and the call must report
    // success.
    double power = 6;
    EXPECT_TRUE(d.GetStdMotorPower(power));
    EXPECT_EQ(power, 7.5);

    CMyList<CPartMetaUnit_Matched> parts;
    // The program folder points at the source tree while the manager is built and matched, then is
    // reset to empty so later tests are not affected.
    platform::SetProgramFolder(std::string(NORVO_CLASSIC_DIR) + "/");
    CPartMetaManager accessories;
    // The key joins series code, sub-type and model with underscores, in the form EveryModelKey
    // builds for belt fans.
    accessories.MatchParts("KT4-72_A_5", "空调离心风机", parts);
    platform::SetProgramFolder({});
    std::set<std::string> names;
    for (int i = 0; i < parts.Count(); ++i)
        names.insert(parts.Get(i)->Name);
    EXPECT_TRUE(names.count("电机"));
    EXPECT_TRUE(names.count("皮带轮罩"));
    EXPECT_TRUE(names.count("减振器"));
    // Units of other groups must not be offered to this fan; the last name must be missing.
    EXPECT_FALSE(names.count("消声器"));
}

namespace {

// The model key of every fan of the sample, as the presenters build it, with its category and
// whether it is belt-driven.
struct KeyedModel {
    // The key is the joined name the accessory matching receives.
    std::string key;
    std::string category;
    // Only the belt-model entries set this flag; every other kind keeps false.
    bool beltDriven = false;
};

// Builds keys in this order: belt (code_subtype_model), direct (code_model_motor), pipe
// (code_model_voltage), then axial (code_diameter_blades_poles_angle). For example, "KT4-72", "A"
// and "5" give "KT4-72_A_5".
std::vector<KeyedModel> EveryModelKey(CParaData& d)
{
    std::vector<KeyedModel> keys;
    // An underscore goes before every text except when the key is still empty. So empty leading
    // texts add no separator: {"", "A"} gives "A".
    const auto join = [](std::initializer_list<std::string> texts) {
        std::string key;
        for (const std::string& text : texts)
            key += (key.empty() ? "" : "_") + text;
        return key;
    };
    for (int s = 0; s < d.GetFanSeries().Count(); ++s) {
        CFanSeries& series = *d.GetFanSeries().Get(s);
        for (int t = 0; t < series.SubTypes.Count(); ++t) {
            CFanSubType& subType = *series.SubTypes.Get(t);
            for (int m = 0; m < subType.Models.Count(); ++m)
                keys.push_back({join({series.Code, subType.Name, subType.Models.Get(m)->ModelName}), series.Name, true});
        }
    }
    for (int s = 0; s < d.GetDirectSeries().Count(); ++s) {
        CFanSeries_Direct& series = *d.GetDirectSeries().Get(s);
        for (int m = 0; m < series.Models.Count(); ++m)
            for (int v = 0; v < series.Models.Get(m)->Motors.Count(); ++v)
                keys.push_back({join({series.Code, series.Models.Get(m)->ModelName,
                                      series.Models.Get(m)->Motors.Get(v)->MotorName}),
                                series.Name});
    }
    for (int s = 0; s < d.GetPipeSeries().Count(); ++s) {
        CFanSeries_Pipe& series = *d.GetPipeSeries().Get(s);
        for (int m = 0; m < series.Models.Count(); ++m)
            for (int v = 0; v < series.Models.Get(m)->Voltages.Count(); ++v)
                keys.push_back({join({series.Code, series.Models.Get(m)->ModelName,
                                      series.Models.Get(m)->Voltages.Get(v)->Voltage}),
                                series.Name});
    }
    for (int s = 0; s < d.GetAxialSeries().Count(); ++s) {
        CFanSeries_Axial& series = *d.GetAxialSeries().Get(s);
        for (int i = 0; i < series.Impellers.Count(); ++i) {
            CFanImpeller_Axial& impeller = *series.Impellers.Get(i);
            for (int b = 0; b < impeller.Blades.Count(); ++b) {
                CFanLamina_Axial& lamina = *impeller.Blades.Get(b);
                for (int p = 0; p < lamina.Poles.Count(); ++p) {
                    CFanPole_Axial& pole = *lamina.Poles.Get(p);
                    for (int a = 0; a < pole.Angles.Count(); ++a)
                        keys.push_back({join({series.Code, std::to_string(impeller.Diameter),
                                              std::to_string(lamina.BladeCount), std::to_string(pole.Poles),
                                              AngleText(pole.Angles.Get(a)->BladeAngle)}),
                                        series.Name});
                }
            }
        }
    }
    // One entry per belt model, direct motor, pipe voltage and axial angle.
    return keys;
}

} // namespace

// A fan gets its required accessories with every selection. A belt-driven fan is sold without a
// motor, so its motor is one of them; the other kinds come with their own motor (the variant or the
// selection's record names it), and a required motor accessory would list a second one and count
// its weight. Nothing else is forced on a fan: the smoke damper of the engineering fans is offered.
// A drive turns the fan within 2 % of any speed only where the pair ratios step by less than about
// 4 %: standard pulleys have no ratio between 1 and 1.05, and from there on to 4 the sample's pairs
// step by at most 4.5 %.
TEST(ClassicSampleCatalogue, PulleyPairRatiosStepFinely)
{
    CMotorFile& motor = Sample().MotorData();
    for (int s = 0; s < BeltSections; ++s) {
        CMyList<CBelt>& pairs = motor.BeltLists[s];
        ASSERT_GT(pairs.Count(), 1);
        // Each section's list must start at exactly 1 and reach 4 or more.
        EXPECT_EQ(pairs.Get(0)->Ratio, 1) << s;
        EXPECT_GE(pairs.Get(pairs.Count() - 1)->Ratio, 4) << s;
        for (int i = 1; i < pairs.Count(); ++i) {
            const double step = pairs.Get(i)->Ratio / pairs.Get(i - 1)->Ratio;
            // The first step, up from ratio 1, may be up to 1.05; every later step at most 1.045.
            // For example, after 1.2 the next ratio may be at most 1.254.
            EXPECT_LE(step, pairs.Get(i - 1)->Ratio == 1 ? 1.05 : 1.045)
                << s << ": " << pairs.Get(i - 1)->Ratio << " to " << pairs.Get(i)->Ratio;
        }
    }
}

TEST(ClassicSampleCatalogue, OnlyBeltDrivenFansRequireAnAccessoryTheirMotor)
{
    CParaData& d = Sample();
    platform::SetProgramFolder(std::string(NORVO_CLASSIC_DIR) + "/");
    CPartMetaManager accessories;
    // Load runs while the program folder points at the source tree; the folder is reset right
    // after.
    accessories.Load();
    platform::SetProgramFolder({});
    const std::vector<KeyedModel> keys = EveryModelKey(d);
    // There must be more than 100 keys across all four kinds.
    ASSERT_GT(keys.size(), 100u);
    int damperOffered = 0;
    int wrong = 0;
    std::string examples; // "key: the units it requires" of the first models whose units are not right
    for (const KeyedModel& model : keys) {
        CMyList<CPartMetaUnit_Matched> parts;
        accessories.MatchParts(model.key, model.category, parts);
        std::string required;
        for (int i = 0; i < parts.Count(); ++i) {
            // Each required unit adds a space and its name. A belt fan must therefore end with
            // exactly one required unit, the motor, and every other fan with none.
            if (parts.Get(i)->Required)
                required += " " + parts.Get(i)->Name;
            // A bool added to an int: each model offered the unit with this caption adds one.
            // Across all models the total must be positive.
            damperOffered += parts.Get(i)->Caption == "排烟防火阀";
        }
        // The increment happens only on a mismatch, so wrong counts every bad model. Examples are
        // kept for the first eight only.
        if (required != (model.beltDriven ? " 电机" : "") && ++wrong <= 8)
            examples += "\n" + model.key + ":" + required;
    }
    EXPECT_EQ(wrong, 0) << "of " << keys.size() << " models, for example:" << examples;
    EXPECT_GT(damperOffered, 0);
}

// Every motor the sample names agrees with the fan it drives and with the motor tables: a
// direct-driven variant's name gives its power, its poles (those the program reports for its speed),
// voltage and frequency; a pipe variant's gives its power in watts; a motor accessory that bears the
// name of a motor of the tables has that motor's power and poles.
TEST(ClassicSampleCatalogue, EveryMotorTheSampleNamesAgreesWithItsFanAndTheMotorTables)
{
    CParaData& d = Sample();
    // Matches a name ending in "-pole count, power kW, volts V, hertz Hz". For example, "ABC-4
    // 0.75kW 380V 50Hz" yields 4, 0.75, 380 and 50.
    const std::regex directName(R"(^\S+-(\d) ([0-9.]+)kW (\d+)V (\d+)Hz$)");
    int variants = 0;
    for (int s = 0; s < d.GetDirectSeries().Count(); ++s) {
        CFanSeries_Direct& series = *d.GetDirectSeries().Get(s);
        for (int m = 0; m < series.Models.Count(); ++m)
            for (int v = 0; v < series.Models.Get(m)->Motors.Count(); ++v) {
                const CMotor_Direct& variant = *series.Models.Get(m)->Motors.Get(v);
                SCOPED_TRACE(series.Code + " " + series.Models.Get(m)->ModelName + " " + variant.MotorName);
                std::smatch name;
                ASSERT_TRUE(std::regex_match(variant.MotorName, name, directName));
                // The pole digit in the name must equal the poles the data reports for this series
                // at the variant's rated speed.
                EXPECT_EQ(std::stoi(name[1].str()), d.GetMotorPoles(1, series.Code, variant.RatingSped));
                // Exact equality: the number in the name must parse to the stored power without
                // rounding.
                EXPECT_EQ(platform::CAtof(name[2].str()), variant.Power);
                EXPECT_EQ(platform::CAtof(name[3].str()), variant.Volt);
                EXPECT_EQ(platform::CAtof(name[4].str()), variant.Frequency);
                ++variants;
            }
    }
    // For example, "315mm 250W" yields 250. That must equal the variant's Power times 1000, so the
    // stored value here is 0.25.
    const std::regex pipeName(R"(^\d+mm (\d+)W$)");
    for (int s = 0; s < d.GetPipeSeries().Count(); ++s) {
        CFanSeries_Pipe& series = *d.GetPipeSeries().Get(s);
        for (int m = 0; m < series.Models.Count(); ++m)
            for (int v = 0; v < series.Models.Get(m)->Voltages.Count(); ++v) {
                const CVoltage_Pipe& variant = *series.Models.Get(m)->Voltages.Get(v);
                SCOPED_TRACE(series.Code + " " + series.Models.Get(m)->ModelName + " " + variant.MotorName);
                std::smatch name;
                ASSERT_TRUE(std::regex_match(variant.MotorName, name, pipeName));
                EXPECT_NEAR(platform::CAtof(name[1].str()), variant.Power * 1000, 1e-6);
                ++variants;
            }
    }
    EXPECT_GT(variants, 0);

    // Maps each motor name to its rated power and poles. Pole class j gives 2j + 2 poles, so 0
    // means 2 and 3 means 8. A name repeated in a later list overwrites the earlier entry.
    std::map<std::string, std::pair<double, int>> tables; // name -> power, poles
    for (int group = 0; group < MotorGroups; ++group)
        for (int j = 0; j < PoleClasses; ++j)
            for (int m = 0; m < d.GetMotorList(group, j).Count(); ++m) {
                const CMotor& motor = *d.GetMotorList(group, j).Get(m);
                tables[motor.Name] = {motor.RatedPower, 2 * j + 2};
            }
    platform::SetProgramFolder(std::string(NORVO_CLASSIC_DIR) + "/");
    CPartMetaManager accessories;
    accessories.Load();
    platform::SetProgramFolder({});
    int tabled = 0;
    // Walks every group, unit, provider and spec of the accessory data.
    for (int g = 0; g < accessories.Groups().Count(); ++g)
        for (int u = 0; u < accessories.Groups().Get(g)->Count(); ++u) {
            CPartMetaUnit& unit = *accessories.Groups().Get(g)->Get(u);
            for (int p = 0; p < unit.Providers.Count(); ++p)
                for (int s = 0; s < unit.Providers.Get(p)->Specs.Count(); ++s) {
                    const CPartSpec& spec = *unit.Providers.Get(p)->Specs.Get(s);
                    const auto found = tables.find(spec.Name);
                    // Only specs marked "DJ" whose name is also a motor in the tables are
                    // compared. All others are skipped.
                    if (spec.FirstText != "DJ" || found == tables.end())
                        continue;
                    // The spec's second text must parse as a motor description. Its power and
                    // poles must then equal the table's.
                    const auto described = ParseMotorDescription(spec.SecondText);
                    ASSERT_TRUE(described) << spec.Name << " " << spec.SecondText;
                    EXPECT_EQ(described->Power, found->second.first) << spec.Name;
                    EXPECT_EQ(described->Poles, found->second.second) << spec.Name;
                    ++tabled;
                }
        }
    // At least one accessory must match a table motor, so the comparison above did not pass
    // vacuously.
    EXPECT_GT(tabled, 0);
}

// The accessory page heads its groups with the catalogue's group codes ("dj", "jzq", ...) and lists
// providers by name, each through the language files: the staged files name every group in both
// languages, and every provider in English.
TEST(ClassicSampleCatalogue, AccessoryGroupsAndProvidersAreNamedInBothLanguages)
{
    CPartMetaManager accessories;
    ASSERT_TRUE(accessories.ReadFile(std::string(NORVO_CLASSIC_DIR) + "/lib/data/part.dat"));
    std::set<std::string> groups, providers;
    for (int g = 0; g < accessories.Groups().Count(); ++g) {
        Units_Data& units = *accessories.Groups().Get(g);
        for (int u = 0; u < units.Count(); ++u) {
            groups.insert(units.Get(u)->GroupName);
            for (int p = 0; p < units.Get(u)->Providers.Count(); ++p)
                providers.insert(units.Get(u)->Providers.Get(p)->Name);
        }
    }
    // The motor group code must be among those read.
    ASSERT_TRUE(groups.count("dj"));

    // The language files are copied into a temporary folder that becomes the program folder.
    // Path() is joined directly with "lib/lg", so it carries its own trailing separator.
    testsupport::TempFolder folder;
    std::filesystem::create_directories(folder.Path() + "lib/lg");
    std::filesystem::copy(std::string(NORVO_CLASSIC_DIR) + "/lib/lg", folder.Path() + "lib/lg",
                          std::filesystem::copy_options::recursive);
    platform::SetProgramFolder(folder.Path());
    {
        // The session is scoped to this block, so it ends before the program folder is reset
        // below.
        CMultiLanguageSession session(LgRevision::Classic);
        CMultiLanguage::SetCollectMode(true);
        CMultiLanguage& service = CMultiLanguage::GetInstance();
        service.LoadConfig(folder.Path() + "lib/lg/");
        // A text is ASCII when every byte is below 0x80. An empty text counts as ASCII.
        const auto ascii = [](const std::string& text) {
            return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        };
        for (const char* language : {"cn", "en"}) {
            SCOPED_TRACE(language);
            service.SetLanguage(language);
            for (const std::string& group : groups) {
                // A result equal to the group code fails, so every code needs a translation of its
                // own in each language.
                const std::string shown = service.TranslateByGroupName("part-groupname", group, group);
                EXPECT_NE(shown, group);
                // The Chinese names must contain at least one non-ASCII byte; the English ones
                // must be all ASCII.
                EXPECT_EQ(ascii(shown), std::string(language) == "en") << group << ": " << shown;
            }
            // Providers are checked only in English, and only for being ASCII. A name left
            // unchanged passes.
            if (std::string(language) == "en") {
                for (const std::string& provider : providers)
                    EXPECT_TRUE(ascii(service.TranslateByGroupName("part-providername", provider, provider))) << provider;
            }
        }
    }
    platform::SetProgramFolder({});
}

// A series that a category, a quick-entry list, a quick-selection row or the settings name but
// that holds no curves makes the program offer a choice that never finds a fan.
TEST(ClassicSampleCatalogue, EverySeriesTheSampleNamesHasPerformanceData)
{
    CParaData& d = Sample();
    // Each source pairs a label for the trace with a function that gathers (category, series code)
    // pairs. The functions run only in the loop below and read the shared catalogue through the
    // captured reference.
    const struct {
        const char* where;
        std::function<NamedSeries()> names;
    } sources[] = {
        {"category series lists",
         [&] {
             NamedSeries names;
             for (int c = 0; c < d.Categories.Count(); ++c)
                 for (auto& codes : d.Categories.Get(c)->SeriesCodes)
                     for (int i = 0; i < codes.Count(); ++i)
                         names.emplace_back(d.Categories.Get(c)->Name, codes.Get(i));
             return names;
         }},
        {"quick-entry lists of the fan uses",
         [&] {
             NamedSeries names;
             for (int c = 0; c < d.Categories.Count(); ++c)
                 for (int k = 0; k < d.Categories.Get(c)->KeyedLists.Count(); ++k) {
                     auto& list = *d.Categories.Get(c)->KeyedLists.Get(k);
                     for (int i = 0; i < list.Count(); ++i)
                         names.emplace_back(d.Categories.Get(c)->Name, list.Get(i));
                 }
             return names;
         }},
        {"quick-selection rows",
         [&] {
             NamedSeries names;
             for (int k = 0; k < d.FirstSelKeys().Count(); ++k) {
                 CFanFirstSel_Key& key = *d.FirstSelKeys().Get(k);
                 // The category is the part of the key before the double underscore. A key without
                 // one gives the whole key.
                 const std::string category = key.Key.substr(0, key.Key.find("__"));
                 for (int r = 0; r < key.Count(); ++r)
                     if (key.Get(r)->Patterns[0] != "?")
                         names.emplace_back(category, key.Get(r)->Patterns[0]);
             }
             return names;
         }},
        {"default sub-types of the settings",
         [&] {
             NamedSeries names;
             // Every key of the settings section is taken as a series code, paired with an empty
             // category so it may be found under any name.
             const platform::IniFile settings(std::string(NORVO_CLASSIC_DIR) + "/lib/resource/config.ini");
             for (const auto& [series, subType] : settings.ReadSectionValues("default-model"))
                 names.emplace_back("", series);
             return names;
         }},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.where);
        const NamedSeries names = source.names();
        // An empty source fails as well, so no source passes without naming anything.
        EXPECT_FALSE(names.empty());
        for (const auto& [category, code] : names)
            EXPECT_TRUE(HasPerformanceData(d, category, code)) << category << " " << code;
    }
}

// The pipe selection takes, for each model, the variant whose curve meets the duty closest above
// its flow, whatever the supply of the item; the sheet prints the supply voltage of the series
// attribute (0: 380 V) beside the variant's own voltage and frequency. So all variants of a pipe
// series are of one supply, the one a new item has (50 Hz), and the attribute names its voltage.
TEST(ClassicSampleCatalogue, PipeVariantsAreOfTheOneSupplyTheirSeriesNames)
{
    CParaData& d = Sample();
    ASSERT_GT(d.GetPipeSeries().Count(), 0);
    for (int s = 0; s < d.GetPipeSeries().Count(); ++s) {
        CFanSeries_Pipe& series = *d.GetPipeSeries().Get(s);
        // Attribute 0 means 380 V; any other value means 220 V.
        const double volt = series.Attribute == 0 ? 380 : 220;
        for (int m = 0; m < series.Models.Count(); ++m)
            for (int v = 0; v < series.Models.Get(m)->Voltages.Count(); ++v) {
                const CVoltage_Pipe& variant = *series.Models.Get(m)->Voltages.Get(v);
                SCOPED_TRACE(series.Code + " " + series.Models.Get(m)->ModelName + " " + variant.Voltage);
                EXPECT_EQ(variant.Volt, volt);
                // Each variant must run at 50 Hz, the supply a new item has.
                EXPECT_EQ(variant.Frequency, 50);
            }
    }
}

// The belt selection runs a fan up to its maximum speed, and the data sheet gives the last speed
// line as the highest speed: a last line below the maximum speed reads as a fan running faster
// than it may.
TEST(ClassicSampleCatalogue, SpeedLinesRiseToTheMaximumSpeed)
{
    CParaData& d = Sample();
    for (int s = 0; s < d.GetFanSeries().Count(); ++s) {
        CFanSeries& series = *d.GetFanSeries().Get(s);
        for (int t = 0; t < series.SubTypes.Count(); ++t)
            for (int m = 0; m < series.SubTypes.Get(t)->Models.Count(); ++m) {
                const CFanModel& model = *series.SubTypes.Get(t)->Models.Get(m);
                SCOPED_TRACE(series.Code + " " + model.ModelName);
                const std::vector<double>& lines = model.SameSpeedLines;
                ASSERT_GE(lines.size(), 2u);
                // With less_equal as the comparison, a line not above its predecessor counts as
                // out of order, so repeated lines fail as well as falling ones.
                EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(), std::less_equal<>()));
                // The first line must lie at or below the rated speed.
                EXPECT_LE(lines.front(), model.RatedSpeed());
                // The last line must equal the maximum speed exactly.
                EXPECT_EQ(lines.back(), model.MaxSpeed());
            }
    }
}

// The characteristic sheet draws the efficiency levels as a ring: rising to the apex on the
// small-flow side of the peak, falling again beyond it. Levels that only rise stop the lines at the
// peak, and a duty at a larger flow stands beyond every drawn line. The outermost levels of both
// sides lie at or below the efficiency at the ends of the model's flow range, so the lines
// enclose every duty the model can take, but within one step of 5 of it: a level far below finds
// no place on the curve and is drawn where a coarser search puts it, on top of its neighbour.
TEST(ClassicSampleCatalogue, EfficiencyLevelsGoRoundThePeakAndEncloseTheFlowRange)
{
    CParaData& d = Sample();
    int models = 0;
    for (int s = 0; s < d.GetFanSeries().Count(); ++s) {
        CFanSeries& series = *d.GetFanSeries().Get(s);
        for (int t = 0; t < series.SubTypes.Count(); ++t)
            for (int m = 0; m < series.SubTypes.Get(t)->Models.Count(); ++m, ++models) {
                const CFanModel& model = *series.SubTypes.Get(t)->Models.Get(m);
                SCOPED_TRACE(series.Code + " " + model.ModelName);
                const std::vector<double>& levels = model.EfficiencyLevels;
                ASSERT_GE(levels.size(), 3u);
                // max_element returns the first of equal maxima. A repeated peak therefore fails
                // the falling check just after it.
                const auto apex = std::max_element(levels.begin(), levels.end()) - levels.begin();
                for (std::size_t i = 1; i < levels.size(); ++i) {
                    // Up to and including the apex each level must rise strictly; after it each
                    // must fall strictly.
                    if (static_cast<std::ptrdiff_t>(i) <= apex) {
                        EXPECT_GT(levels[i], levels[i - 1]) << i;
                    } else {
                        EXPECT_LT(levels[i], levels[i - 1]) << i;
                    }
                }
                // The apex must not be the first level or the last, so both sides of the ring have
                // lines.
                EXPECT_GT(apex, 0);
                EXPECT_LT(apex, static_cast<std::ptrdiff_t>(levels.size()) - 1) << "no level beyond the peak";
                // Efficiency as a percentage, so it compares with the levels directly.
                const auto efficiency = [&](double q) {
                    return 100 * Eval(model.Curve(CFanModel::TotalEfficiency), model.CoefficientCount,
                                      model.CurveOffset, q);
                };
                double peak = 0;
                // The peak is taken over the 21 sampled flows only, and the apex level must not
                // exceed it.
                ForEachFlow(model.MinFlow(), model.MaxFlow(), [&](double q) { peak = std::max(peak, efficiency(q)); });
                EXPECT_LE(levels[static_cast<std::size_t>(apex)], peak);
                // Each outer level must lie at or below the efficiency at its end of the range,
                // and by less than 5. For example, 62.3 at the minimum flow allows a first level
                // in (57.3, 62.3].
                EXPECT_LE(levels.front(), efficiency(model.MinFlow()));
                EXPECT_GT(levels.front(), efficiency(model.MinFlow()) - 5);
                EXPECT_LE(levels.back(), efficiency(model.MaxFlow()));
                EXPECT_GT(levels.back(), efficiency(model.MaxFlow()) - 5);
            }
    }
    // Guards against the loops passing with no belt models at all.
    EXPECT_GT(models, 0);
}

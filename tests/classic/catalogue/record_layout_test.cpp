// The records of Norvo's catalogue files byte by byte: each record kind written with distinct
// values must give exactly the bytes its file layout spells, and reading those bytes back must
// give the record that writes them again.
#include "tests/classic/catalogue/ClassicFixture.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace classic;
using namespace classic::test;

namespace {

// Distinct values for a block of doubles, so a field read from the wrong place shows.
std::vector<double> Ramp(std::size_t n, double start)
{
    // Consecutive values from start, one per slot.
    std::vector<double> v(n);
    std::iota(v.begin(), v.end(), start);
    return v;
}

template <typename T>
std::unique_ptr<T> ReadBack(const std::string& bytes)
{
    // ReadFrom must succeed and consume every byte; a record that reads too little leaves
    // Remaining above zero.
    ClassicReader in(bytes);
    auto record = std::make_unique<T>();
    EXPECT_TRUE(record->ReadFrom(in)) << in.Error().Shown();
    EXPECT_EQ(in.Remaining(), 0u);
    return record;
}

template <typename T>
void ExpectRoundTrip(const std::string& expected)
{
    // Reading and then writing again must reproduce the bytes exactly, so a member read into the
    // wrong place shows up as a difference.
    EXPECT_EQ(BytesOf(*ReadBack<T>(expected)), expected);
}

} // namespace

TEST(ClassicRecordLayout, CategoryAndQuickSelectionRow)
{
    CCategory category;
    category.Name = "离心风机";
    // Codes are added per kind. The file lists them under kinds 0 to 3 in turn, with a zero count
    // for each kind that has none.
    category.AddSeriesCode(0, "KT4-72");
    category.AddSeriesCode(0, "KT11-74");
    category.AddSeriesCode(3, "KP");
    category.AddKeyedList("通风")->Add("KT4-72");
    category.AddKeyedList("排烟");
    // The name comes first, then one counted code list for each of the four kinds, then the number
    // of keyed lists. Each keyed list is its key followed by its counted texts, and an empty keyed
    // list still writes its key and a zero count.
    const std::string expected = Layout()
                                     .Text("离心风机")
                                     .I32(2).Text("KT4-72").Text("KT11-74")
                                     .I32(0)
                                     .I32(0)
                                     .I32(1).Text("KP")
                                     .I32(2).Text("通风").I32(1).Text("KT4-72").Text("排烟").I32(0);
    EXPECT_EQ(BytesOf(category), expected);
    // GBK on file: the name's bytes are code page 936.
    EXPECT_EQ(expected.substr(4, 8), "\xC0\xEB\xD0\xC4\xB7\xE7\xBB\xFA");
    auto read = ReadBack<CCategory>(expected);
    EXPECT_EQ(read->Name, "离心风机");
    // Codes under both kind 0 and kind 3 make the read category MixedKinds.
    EXPECT_EQ(read->Kind, CCategory::MixedKinds);
    ExpectRoundTrip<CCategory>(expected);

    CFanFirstSel row;
    row.FlowHigh = 6000;
    row.FlowLow = 100;
    row.PressureHigh = 900;
    row.PressureLow = -5;
    row.Patterns = {"KT4-72", "A", "?", "", "4"};
    // The four bounds come first as 32-bit integers, in the order FlowHigh, FlowLow, PressureHigh,
    // PressureLow. The five pattern texts follow with no count ahead of them, and the empty
    // pattern still takes its place.
    const std::string rowBytes =
        Layout().I32(6000).I32(100).I32(900).I32(-5).Text("KT4-72").Text("A").Text("?").Text("").Text("4");
    EXPECT_EQ(BytesOf(row), rowBytes);
    ExpectRoundTrip<CFanFirstSel>(rowBytes);
}

TEST(ClassicRecordLayout, BeltSeriesWithSubTypeAndModel)
{
    CFanSeries series;
    series.Name = "空调";
    series.Code = "KT4-72";
    series.NoiseCorrection = -1.5;
    series.Properties.Add("通风", "[FS0]");
    series.NoiseKind = 1;
    series.SafetyRows.Add(new CDefMotorSafeCoff{-1, 5.5, 1.3});
    series.CategoryCode = 7;
    series.PoleLow.Add(1500);
    series.PoleHigh.Add(-1);
    series.PoleThird.Add(9);
    series.Reserved = 11;
    auto* sub = new CFanSubType(&series);
    sub->Name = "D";
    sub->DoubleInlet = true;
    sub->NameList = {"双吸"};
    auto* model = new CFanModel(sub);
    // Ramps with different starts keep every block's values apart, so the accessor checks after
    // reading show which index each accessor uses.
    const auto curves = Ramp(260, 1000);
    std::copy(curves.begin(), curves.end(), model->Curves.begin());
    model->CurveOffset = 1.5;
    model->Reserved = 2.5;
    model->Curve5Offset = 3.5;
    model->CoefficientCount = 6;
    model->ModelName = "6.3D";
    model->SecondText = "second";
    const auto data = Ramp(16, 2000);
    std::copy(data.begin(), data.end(), model->Data.begin());
    model->SameSpeedLines = {800, 960};
    model->EfficiencyLevels = {70};
    const auto sheet = Ramp(8, 3000);
    std::copy(sheet.begin(), sheet.end(), model->SheetData.begin());
    auto* base = new CMotorBaseInfo;
    base->Text = "base";
    const auto baseValues = Ramp(16, 4000);
    std::copy(baseValues.begin(), baseValues.end(), base->Values.begin());
    model->MotorBase.Add(base);
    auto* point = new CTestPointData;
    const auto pointValues = Ramp(14, 5000);
    std::copy(pointValues.begin(), pointValues.end(), point->Values.begin());
    model->TestPoints.Add(point);
    auto* octave = new CFrequency8;
    octave->Key = 6000;
    octave->Second = 6001;
    octave->Bands = {80, 81, 82, 83, 84, 85, 86, 87};
    octave->Further = {1, 2, 0.3, 4.5};
    model->Octaves.Add(octave);
    model->DoubleList = {7.5};
    for (int k = 0; k < 4; ++k)
        model->OutSizes[static_cast<std::size_t>(k)].Values = {100.0 + k, 200.0 + k, 300.0 + k};
    model->ShaftDiameter = 45;
    model->Mounting = {10, 20, 30, 40};
    model->Reserved2 = {50, 60};
    model->TextTable = {"a", "b", "c", "d", "e", "f", "g", "h"};
    model->Attribute = 2;
    sub->Models.Add(model);
    series.SubTypes.Add(sub);

    Layout modelBytes;
    // The model writes 260 curve values, three offsets, the coefficient count as an integer, two
    // texts and 16 data values. Two counted lists of doubles and 8 sheet values follow, then
    // counted base records, test points, octave records and doubles.
    modelBytes.F64s(curves).F64(1.5).F64(2.5).F64(3.5).I32(6).Text("6.3D").Text("second").F64s(data);
    modelBytes.I32(2).F64(800).F64(960).I32(1).F64(70).F64s(sheet);
    modelBytes.I32(1).Text("base").F64s(baseValues);
    modelBytes.I32(1).F64s(pointValues);
    modelBytes.I32(1).F64(6000).F64(6001).F64s({80, 81, 82, 83, 84, 85, 86, 87}).F64s({1, 2, 0.3, 4.5});
    modelBytes.I32(1).F64(7.5);
    // The four out sizes, and later the eight texts, have fixed counts and so carry no count of
    // their own.
    for (int k = 0; k < 4; ++k)
        modelBytes.F64(100.0 + k).F64(200.0 + k).F64(300.0 + k);
    modelBytes.F64(45).F64s({10, 20, 30, 40}).F64s({50, 60});
    for (const char* t : {"a", "b", "c", "d", "e", "f", "g", "h"})
        modelBytes.Text(t);
    // Attribute closes the model as a 32-bit integer.
    modelBytes.I32(2);

    // The series writes its sub-types before NoiseCorrection. Each sub-type writes its name,
    // DoubleInlet as one byte, its counted models and then its counted NameList. After the
    // properties come NoiseKind, the safety rows of three doubles each, CategoryCode, the three
    // counted pole lists and Reserved.
    const std::string expected = Layout()
                                     .Text("空调").Text("KT4-72")
                                     .I32(1).Text("D").U8(1).I32(1).Bytes(modelBytes.Str()).I32(1).Text("双吸")
                                     .F64(-1.5)
                                     .I32(1).Text("通风").Text("[FS0]")
                                     .I32(1)
                                     .I32(1).F64(-1).F64(5.5).F64(1.3)
                                     .I32(7)
                                     .I32(1).F64(1500).I32(1).F64(-1).I32(1).F64(9)
                                     .I32(11);
    EXPECT_EQ(BytesOf(series), expected);
    auto read = ReadBack<CFanSeries>(expected);
    CFanSubType* readSub = read->SubTypes.Get(0);
    ASSERT_NE(readSub, nullptr);
    // Reading links each sub-type back to its series and each model back to its sub-type.
    EXPECT_EQ(readSub->Series, read.get());
    EXPECT_TRUE(readSub->DoubleInlet);
    CFanModel* readModel = readSub->Models.Get(0);
    ASSERT_NE(readModel, nullptr);
    EXPECT_EQ(readModel->SubType, readSub);
    // The accessors index into the blocks. The FlowByPower curve starts at Curves[100] (1000 +
    // 100), MinFlow is Data[1], OctaveSpeed is Data[15], BearingLoad is SheetData[7], and
    // Similarity is the fourth Further value, 4.5.
    EXPECT_EQ(readModel->Curve(CFanModel::FlowByPower)[0], 1000 + 100);
    EXPECT_EQ(readModel->MinFlow(), 2001);
    EXPECT_EQ(readModel->OctaveSpeed(), 2015);
    EXPECT_EQ(readModel->BearingLoad(), 3007);
    EXPECT_EQ(readModel->Octaves.Get(0)->Similarity(), 4.5);
    EXPECT_EQ(read->Properties.Get("通风"), "[FS0]");
    ExpectRoundTrip<CFanSeries>(expected);
}

TEST(ClassicRecordLayout, DirectSeriesWithMotorVariant)
{
    CFanSeries_Direct series;
    series.Name = "直联";
    series.Code = "KD";
    series.Reserved = 0.5;
    series.Properties.Add("通风", "[DS1]");
    auto* model = new CFanModel_Direct;
    model->ModelName = "KD-200";
    auto* motor = new CMotor_Direct;
    motor->TestPoints.Add(new CTestPoint_Direct{{1, 2, 3, 4, 5, 6}});
    motor->Power = 1.1;
    const auto curves = Ramp(120, 100);
    std::copy(curves.begin(), curves.end(), motor->Curves.Coefficients.begin());
    motor->A_Averge = 900;
    motor->CoefficientCount = 3;
    motor->MinFlow = 500;
    motor->MaxFlow = 1500;
    motor->MotorName = "YE3-90S-4";
    motor->Weight = 30;
    motor->RatedCurrent = 2.5;
    motor->Volt = 380;
    motor->Frequency = 60;
    motor->RatingSped = 1700;
    motor->FurtherText = "4极";
    motor->Reserved = 9;
    model->Motors.Add(motor);
    model->Reserved = {1, 2};
    for (int k = 0; k < 4; ++k)
        model->OutSizes[static_cast<std::size_t>(k)].Values = {10.0 * k, 1, 2};
    series.Models.Add(model);
    series.ReservedTexts = {"r"};
    series.PoleLow.Add(-1);
    series.PoleHigh.Add(2000);
    series.CategoryCode = -1;
    series.Reserved2 = 4;

    Layout modelBytes;
    // After the name and the motor count, each motor writes its counted test points, the power,
    // 120 curve coefficients, A_Averge, the coefficient count as an integer and the flow range.
    // Then come the name, weight, current, Volt and Frequency as doubles, the speed, FurtherText
    // and Reserved as a single byte.
    modelBytes.Text("KD-200").I32(1);
    modelBytes.I32(1).F64s({1, 2, 3, 4, 5, 6}).F64(1.1).F64s(curves).F64(900).I32(3).F64(500).F64(1500);
    modelBytes.Text("YE3-90S-4").F64(30).F64(2.5).F64(380).F64(60).F64(1700).Text("4极").U8(9);
    // The model's counted Reserved list comes next, then the four fixed out sizes.
    modelBytes.I32(2).F64(1).F64(2);
    for (int k = 0; k < 4; ++k)
        modelBytes.F64(10.0 * k).F64(1).F64(2);
    // After the models come the counted ReservedTexts, then PoleLow and PoleHigh with one value
    // each, a zero count, CategoryCode and Reserved2.
    const std::string expected = Layout()
                                     .Text("直联").Text("KD").F64(0.5)
                                     .I32(1).Text("通风").Text("[DS1]")
                                     .I32(1).Bytes(modelBytes.Str())
                                     .I32(1).Text("r")
                                     .I32(1).F64(-1).I32(1).F64(2000).I32(0)
                                     .I32(-1).I32(4);
    EXPECT_EQ(BytesOf(series), expected);
    auto read = ReadBack<CFanSeries_Direct>(expected);
    CMotor_Direct* readMotor = read->Models.Get(0)->Motors.Get(0);
    // The Speed curve starts at coefficient 80, hence 100 + 80.
    EXPECT_EQ(readMotor->Curves.Curve(CVariantCurves::Speed)[0], 100 + 80);
    EXPECT_EQ(readMotor->Frequency, 60);
    ExpectRoundTrip<CFanSeries_Direct>(expected);
}

TEST(ClassicRecordLayout, PipeSeriesWithVoltageVariant)
{
    CFanSeries_Pipe series;
    series.Name = "管道";
    series.Code = "KP";
    auto* model = new CFanModel_Pipe;
    model->ModelName = "KP-150";
    auto* variant = new CVoltage_Pipe;
    variant->Power = 0.25;
    const auto curves = Ramp(120, 300);
    std::copy(curves.begin(), curves.end(), variant->Curves.Coefficients.begin());
    variant->A_Averge = 400;
    variant->CoefficientCount = 6;
    variant->MinFlow = 50;
    variant->MaxFlow = 800;
    variant->MotorName = "M";
    variant->FurtherText = "F";
    variant->Weight = 6;
    variant->RatedCurrent = 7;
    variant->Volt = 220;
    variant->Frequency = 50;
    variant->RatingSped = 2780;
    variant->Voltage = "220V";
    variant->Reserved2 = 8;
    variant->Reserved3 = 9;
    variant->Reserved4 = 1;
    variant->OutletArea = 17671;
    model->Voltages.Add(variant);
    model->OutSize.Values = {390, 210, 210};
    model->ChartFlowStart = 0;
    model->ChartFlowEnd = 900;
    model->ChartPressureStart = 0;
    model->ChartPressureEnd = 500;
    series.Models.Add(model);
    series.Reserved = 1.5;
    series.Properties.Add("通风", "[PS0]");
    series.Reserved2 = 2;
    series.Reserved3 = 3;
    series.Attribute = 5;

    Layout modelBytes;
    modelBytes.Text("KP-150").I32(1);
    // The variant opens with a zero count. MotorName and FurtherText follow directly after the
    // flow range, and after the electrical values come Voltage, two doubles, Reserved4 as a byte
    // and OutletArea last.
    modelBytes.I32(0).F64(0.25).F64s(curves).F64(400).I32(6).F64(50).F64(800).Text("M").Text("F");
    modelBytes.F64(6).F64(7).F64(220).F64(50).F64(2780).Text("220V").F64(8).F64(9).U8(1).F64(17671);
    // After the counted variants, the model writes a zero count, the three out-size values and the
    // four chart bounds: flow start, flow end, pressure start, pressure end.
    modelBytes.I32(0).F64s({390, 210, 210}).F64s({0, 900, 0, 500});
    // After Reserved and the properties come seven 32-bit values. Of these, only Reserved2 (2),
    // Reserved3 (3) and the closing Attribute (5) are set here.
    const std::string expected = Layout()
                                     .Text("管道").Text("KP")
                                     .I32(1).Bytes(modelBytes.Str())
                                     .F64(1.5)
                                     .I32(1).Text("通风").Text("[PS0]")
                                     .I32(0).I32(2).I32(3)
                                     .I32(0).I32(0).I32(0)
                                     .I32(5);
    EXPECT_EQ(BytesOf(series), expected);
    auto read = ReadBack<CFanSeries_Pipe>(expected);
    EXPECT_EQ(read->Models.Get(0)->Voltages.Get(0)->OutletArea, 17671);
    ExpectRoundTrip<CFanSeries_Pipe>(expected);
}

TEST(ClassicRecordLayout, AxialSeriesDownToTheBladeAngle)
{
    CFanSeries_Axial series;
    series.Name = "轴流";
    series.Code = "KA";
    series.ReservedText = "x";
    series.SoundCorrection = -2;
    series.Properties.Add("通风", "[AS0]");
    auto* impeller = new CFanImpeller_Axial;
    impeller->Diameter = 500;
    impeller->Name = "Φ500";
    auto* lamina = new CFanLamina_Axial;
    lamina->BladeCount = 6;
    auto* pole = new CFanPole_Axial;
    pole->Poles = 4;
    pole->ChartPressures = {0, 1, 2, 3, 4, 5};
    auto* angle = new CFanAgio_Axial;
    const auto curves = Ramp(200, 7000);
    std::copy(curves.begin(), curves.end(), angle->Curves.begin());
    angle->A_Averge = 8000;
    angle->CoefficientCount = 6;
    angle->MinFlow = 5000;
    angle->MaxFlow = 11000;
    angle->Reserved = {1, 2, 3, 4};
    angle->Reserved2 = 5;
    angle->BladeAngle = 27.5;
    angle->Volt = 380;
    angle->Frequency = 50;
    angle->Reserved3 = 6;
    angle->Reserved4 = {7, 8, 9};
    angle->ReservedText = "t";
    auto* test = new CFanTestData_Axial;
    const auto testValues = Ramp(10, 20);
    std::copy(testValues.begin(), testValues.end(), test->Values.begin());
    angle->TestData.Add(test);
    angle->MaxPower = 2.2;
    angle->FurtherText = "27.5°";
    angle->Reserved5 = 10;
    angle->Usable = true;
    angle->Reserved6 = 11;
    pole->Angles.Add(angle);
    pole->RatedSpeed = 1450;
    lamina->Poles.Add(pole);
    lamina->Weights = {50, 60, 70};
    impeller->Blades.Add(lamina);
    impeller->OutletArea = 180000;
    impeller->Reserved1 = {1};
    impeller->OutSizes[2].Values = {1, 2, 3};
    impeller->OutlinePowerLimits = {{{1, 2, 3, 4}, {5, 6, 7, 8}}};
    series.Impellers.Add(impeller);

    Layout angleBytes;
    // The angle writes its 200 curve values first. Volt is a 32-bit integer in this record, while
    // Frequency stays a double.
    angleBytes.F64s(curves).F64(8000).I32(6).F64(5000).F64(11000).F64s({1, 2, 3, 4}).I32(5).F64(27.5).I32(380);
    angleBytes.F64(50).F64(6).F64s({7, 8, 9}).Text("t").I32(1).F64s(testValues).F64(2.2).Text("27.5°");
    // A zero count comes next, then Reserved5, Usable as one byte and Reserved6.
    angleBytes.I32(0).F64(10).U8(1).F64(11);
    Layout impellerBytes;
    // The impeller writes Diameter as an integer, its Name and its counted blades. Each lamina
    // holds BladeCount, counted poles and three weights. Each pole holds Poles, six chart
    // pressures, counted angles and RatedSpeed.
    impellerBytes.I32(500).Text("Φ500").I32(1);
    impellerBytes.I32(6).I32(1).I32(4).F64s({0, 1, 2, 3, 4, 5}).I32(1).Bytes(angleBytes.Str()).I32(1450);
    impellerBytes.F64s({50, 60, 70});
    // OutletArea and the counted Reserved1 come next, followed by two zero 32-bit values. Then 48
    // zero bytes, six doubles for the out sizes left unset ahead of OutSizes[2], precede that
    // size's three values and the eight OutlinePowerLimits values row by row.
    impellerBytes.F64(180000).I32(1).F64(1).I32(0).I32(0).Zeros(48).F64s({1, 2, 3}).F64s({1, 2, 3, 4, 5, 6, 7, 8});
    // The series writes ReservedText and SoundCorrection before its properties. After the
    // impellers it writes a zero count and three more zero 32-bit values.
    const std::string expected = Layout()
                                     .Text("轴流").Text("KA").Text("x").F64(-2)
                                     .I32(1).Text("通风").Text("[AS0]")
                                     .I32(1).Bytes(impellerBytes.Str())
                                     .I32(0)
                                     .I32(0).I32(0).I32(0);
    EXPECT_EQ(BytesOf(series), expected);
    auto read = ReadBack<CFanSeries_Axial>(expected);
    CFanAgio_Axial* readAngle = read->Impellers.Get(0)->Blades.Get(0)->Poles.Get(0)->Angles.Get(0);
    // The TotalEfficiency curve starts at curve value 120, and OutlinePowerLimits[1][0] below is
    // the fifth limit written.
    EXPECT_EQ(readAngle->Curve(CFanAgio_Axial::TotalEfficiency)[0], 7000 + 120);
    EXPECT_TRUE(readAngle->Usable);
    EXPECT_EQ(read->Impellers.Get(0)->OutlinePowerLimits[1][0], 5);
    // Nothing sets SafetyRows in this series, and it reads back empty.
    EXPECT_EQ(read->SafetyRows.Count(), 0);
    ExpectRoundTrip<CFanSeries_Axial>(expected);
}

TEST(ClassicRecordLayout, MotorFileSectionsInOrder)
{
    CMotorFile motor;
    auto* m = new CMotor;
    m->Name = "YE3-132M-4";
    m->SecondText = "7.5kW";
    m->RatedPower = 7.5;
    // SpeedTable takes eight values; Speed(0, 1) below reads back the second of them.
    m->SpeedTable = {1450, 1740, 0, 0, 9, 9, 9, 9};
    m->ShaftDiameter = 38;
    m->Mounting = {120, 132, 40};
    m->Weight = 60;
    // The eight motor lists are written row by row, so MotorLists[1][2] is list 1 * 4 + 2 = 6,
    // which is where the loop below puts the motor.
    motor.MotorLists[1][2].Add(m);
    motor.BeltLists[3].Add(new CBelt{1.25, 224, 280});
    motor.BeltLengths[0].Add(1600, 1.0);
    motor.DesignTables.Speeds[0][0] = 700;
    motor.DesignTables.Speeds[0][1] = -1;
    motor.DesignTables.Diameters[3][19] = 2000;
    motor.DesignTables.RatedPower[1][2][3] = 4.5;
    motor.DesignTables.AddedPower[2][99][3] = 0.25;
    motor.BushLists[2][3].Add(180, 2012);
    motor.StdMotorPowers.Add(0.55);
    motor.StdMotorPowers.Add(0.75);

    Layout expected;
    for (int list = 0; list < 8; ++list) {
        if (list == 4 + 2) {
            // A motor is its name, second text, rated power, eight speeds, shaft, three mounting
            // values and weight.
            expected.I32(1).Text("YE3-132M-4").Text("7.5kW").F64(7.5).F64s({1450, 1740, 0, 0, 9, 9, 9, 9});
            expected.F64(38).F64s({120, 132, 40}).F64(60);
        } else {
            expected.I32(0);
        }
    }
    // Four counted belt lists come next, with three doubles per belt and the belt in list 3, then
    // four counted lists of length pairs.
    expected.I32(0).I32(0).I32(0).I32(1).F64s({1.25, 224, 280});
    expected.I32(1).F64(1600).F64(1.0).I32(0).I32(0).I32(0);
    std::string table1(1600, '\0');
    const std::int32_t speeds[2] = {700, -1};
    // The design tables follow as raw blocks with no counts. The speed table takes 1600 bytes and
    // starts with Speeds[0][0] and Speeds[0][1], copied as the machine stores them.
    std::memcpy(table1.data(), speeds, 8);
    std::string table2(320, '\0');
    const std::int32_t diameter = 2000;
    // The diameters form 80 integers in rows of 20, so Diameters[3][19] sits at (3 * 20 + 19) * 4
    // = 316, the last four bytes.
    std::memcpy(table2.data() + (3 * 20 + 19) * 4, &diameter, 4);
    std::string table3(64000, '\0');
    const double rated = 4.5;
    // The rated powers are 8000 doubles laid out 4 by 100 by 20: [1][2][3] sits at ((1 * 100 + 2)
    // * 20 + 3) * 8 = 16344.
    std::memcpy(table3.data() + ((1 * 100 + 2) * 20 + 3) * 8, &rated, 8);
    std::string table4(12800, '\0');
    const double added = 0.25;
    // The added powers are 1600 doubles laid out 4 by 100 by 4: [2][99][3] sits at (299 * 4 + 3) *
    // 8 = 9592.
    std::memcpy(table4.data() + ((2 * 100 + 99) * 4 + 3) * 8, &added, 8);
    expected.Bytes(table1).Bytes(table2).Bytes(table3).Bytes(table4);
    // Then come 4 by 5 counted bush lists, each entry two 32-bit values, and finally the counted
    // standard powers.
    for (int p = 0; p < 4; ++p)
        for (int q = 0; q < 5; ++q) {
            if (p == 2 && q == 3)
                expected.I32(1).I32(180).I32(2012);
            else
                expected.I32(0);
        }
    expected.I32(2).F64(0.55).F64(0.75);
    EXPECT_EQ(BytesOf(motor), expected.Str());
    auto read = ReadBack<CMotorFile>(expected);
    // Speed(0, 1) gives the second SpeedTable value, 1740.
    EXPECT_EQ(read->MotorLists[1][2].Get(0)->Speed(0, 1), 1740);
    EXPECT_EQ(read->DesignTables.RatedPower[1][2][3], 4.5);
    ExpectRoundTrip<CMotorFile>(expected);
}

TEST(ClassicRecordLayout, AccessoryFileHasNoHeader)
{
    CPartMetaManager parts;
    // Groups are written in the order they were added, so the group named "" comes first.
    Units_Data* general = parts.AddGroup("");
    auto* unit = new CPartMetaUnit;
    unit->GroupName = "dj";
    unit->Name = "电机";
    unit->Required = true;
    unit->Caption = "电机";
    auto* provider = new CPartProvider;
    provider->Name = "VORK";
    auto* spec = new CPartSpec;
    spec->Name = "YE3";
    spec->Patterns.Add(new CMatchSubName{{"KT4-72", "?", "5"}});
    spec->Weight = 60;
    spec->FirstText = "DJ";
    spec->SecondText = "5.5/4";
    provider->Specs.Add(spec);
    unit->Providers.Add(provider);
    general->Add(unit);
    parts.AddGroup("离心");

    // The file starts straight with the group count. A group is a name and its counted units. A
    // unit is its group name, name, Required as one byte, caption and counted providers. A
    // provider is a name and counted specs, and a spec is a name, counted patterns (each a counted
    // list of texts), the weight and two texts.
    const std::string expected = Layout()
                                     .I32(2)
                                     .Text("").I32(1)
                                     .Text("dj").Text("电机").U8(1).Text("电机")
                                     .I32(1).Text("VORK")
                                     .I32(1).Text("YE3").I32(1).I32(3).Text("KT4-72").Text("?").Text("5")
                                     .F64(60).Text("DJ").Text("5.5/4")
                                     .Text("离心").I32(0);
    // FileBytes writes, ReadBytes reads into a fresh manager, and writing that manager again must
    // give the same bytes.
    EXPECT_EQ(parts.FileBytes(), expected);
    CPartMetaManager read;
    ASSERT_TRUE(read.ReadBytes(expected));
    EXPECT_EQ(read.FileBytes(), expected);
}

// The smallest record of each kind (empty texts and lists) is what the readers demand as the least
// room per counted item before they allocate anything.
TEST(ClassicRecordLayout, LeastBytesPerRecordKind)
{
    // A default-built record has empty texts and zero counts, but fixed blocks such as CFanModel's
    // curve values are still written in full, so those blocks count toward these sizes.
    EXPECT_EQ(BytesOf(CCategory()).size(), CCategory::MinBytes);
    EXPECT_EQ(BytesOf(CFanFirstSel()).size(), CFanFirstSel::MinBytes);
    EXPECT_EQ(BytesOf(CFanSeries()).size(), CFanSeries::MinBytes);
    EXPECT_EQ(BytesOf(CFanSubType()).size(), CFanSubType::MinBytes);
    EXPECT_EQ(BytesOf(CFanModel()).size(), CFanModel::MinBytes);
    EXPECT_EQ(BytesOf(CMotorBaseInfo()).size(), CMotorBaseInfo::MinBytes);
    EXPECT_EQ(BytesOf(CTestPointData()).size(), CTestPointData::MinBytes);
    EXPECT_EQ(BytesOf(CFrequency8()).size(), CFrequency8::MinBytes);
    EXPECT_EQ(BytesOf(CDefMotorSafeCoff()).size(), CDefMotorSafeCoff::MinBytes);
    EXPECT_EQ(BytesOf(CFanSeries_Direct()).size(), CFanSeries_Direct::MinBytes);
    EXPECT_EQ(BytesOf(CFanModel_Direct()).size(), CFanModel_Direct::MinBytes);
    EXPECT_EQ(BytesOf(CMotor_Direct()).size(), CMotor_Direct::MinBytes);
    EXPECT_EQ(BytesOf(CTestPoint_Direct()).size(), CTestPoint_Direct::MinBytes);
    EXPECT_EQ(BytesOf(CFanSeries_Pipe()).size(), CFanSeries_Pipe::MinBytes);
    EXPECT_EQ(BytesOf(CFanModel_Pipe()).size(), CFanModel_Pipe::MinBytes);
    EXPECT_EQ(BytesOf(CVoltage_Pipe()).size(), CVoltage_Pipe::MinBytes);
    EXPECT_EQ(BytesOf(CTestPoint_Pipe()).size(), CTestPoint_Pipe::MinBytes);
    EXPECT_EQ(BytesOf(CFanSeries_Axial()).size(), CFanSeries_Axial::MinBytes);
    EXPECT_EQ(BytesOf(CFanImpeller_Axial()).size(), CFanImpeller_Axial::MinBytes);
    EXPECT_EQ(BytesOf(CFanLamina_Axial()).size(), CFanLamina_Axial::MinBytes);
    EXPECT_EQ(BytesOf(CFanPole_Axial()).size(), CFanPole_Axial::MinBytes);
    EXPECT_EQ(BytesOf(CFanAgio_Axial()).size(), CFanAgio_Axial::MinBytes);
    EXPECT_EQ(BytesOf(CFanTestData_Axial()).size(), CFanTestData_Axial::MinBytes);
    EXPECT_EQ(BytesOf(CMotor()).size(), CMotor::MinBytes);
    EXPECT_EQ(BytesOf(CBelt()).size(), CBelt::MinBytes);
    EXPECT_EQ(BytesOf(CPartMetaUnit()).size(), CPartMetaUnit::MinBytes);
    EXPECT_EQ(BytesOf(CPartProvider()).size(), CPartProvider::MinBytes);
    EXPECT_EQ(BytesOf(CPartSpec()).size(), CPartSpec::MinBytes);
    EXPECT_EQ(BytesOf(CMatchSubName()).size(), CMatchSubName::MinBytes);
}

TEST(ClassicRecordLayout, TextsEndAtTheirFirstNulAndNegativeLengthsAreEmpty)
{
    // RawText writes the seven bytes "KT", NUL and "junk" as one text. -5 and 0 are the lengths of
    // the next two texts, and 42 is a plain integer.
    const std::string bytes = Layout().RawText(std::string("KT\0junk", 7)).I32(-5).I32(0).I32(42);
    ClassicReader in(bytes);
    // Text stops at the first NUL but still consumes all seven bytes, as the later reads and
    // Remaining show.
    EXPECT_EQ(in.Text(), "KT");
    // A negative length gives "" and consumes nothing past the length itself, so the next four
    // bytes are read as the following text's zero length.
    EXPECT_EQ(in.Text(), "");
    EXPECT_EQ(in.Text(), "");
    EXPECT_EQ(in.Int(), 42);
    // Neither the NUL nor the negative length counts as an error.
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(in.Remaining(), 0u);
}

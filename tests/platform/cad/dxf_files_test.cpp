// The DXF files we write, as other programs read them: the sample drawings and the staged
// fallback drawing, and outline templates filled with values. Each is release 12 DXF with texts in
// code page 936. A structural check of our own runs everywhere; a DXF library's audit (Debian's
// python3-ezdxf) runs where it is installed.
#include "platform/cad/DxfDrawing.h"
#include "platform/cad/DxfTemplate.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/support/WaitFor.h"

#include "platform/base/Encoding.h"
#include "platform/base/SafeFile.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <set>

using namespace dxftest;

namespace {

const char* const kWrittenFiles[] = {"centrifugal_fan.dxf", "axial_fan.dxf", "default.dwg"};

std::string SampleBytes(const std::string& name)
{
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(std::string(NORVO_SOURCE_DIR) + "/data/drawings/" + name, bytes)) << name;
    return bytes;
}

// The first way the bytes fail to be release 12 DXF, or the empty text: pairs of an integer code
// line and a value of at most 255 bytes, the version AC1009 with code page 936, the sections of
// release 12 only, entities and table entries of release 12 only, none of the handles, owners or
// subclass markers of later releases, blocks that exist for every insert, and the closing EOF.
std::string R12Problem(const std::string& bytes)
{
    std::vector<std::pair<int, std::string>> pairs;
    std::size_t pos = 0;
    std::vector<std::string> lines;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        pos = end + 1;
    }
    if (lines.size() % 2 != 0)
        return "an odd number of lines";
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        std::string_view code = lines[i];
        while (!code.empty() && code.front() == ' ')
            code.remove_prefix(1);
        int value = 0;
        const auto r = std::from_chars(code.data(), code.data() + code.size(), value);
        if (r.ec != std::errc() || r.ptr != code.data() + code.size())
            return "line " + std::to_string(i + 1) + " is no group code";
        if (lines[i + 1].size() > 255)
            return "line " + std::to_string(i + 2) + " is longer than 255 bytes";
        if (value == 5 || value == 100 || value == 102 || value == 330 || value == 360)
            return "group code " + std::to_string(value) + " of a later release at line " + std::to_string(i + 1);
        pairs.emplace_back(value, lines[i + 1]);
    }
    if (pairs.empty() || pairs.back() != std::pair<int, std::string>(0, "EOF"))
        return "no closing EOF";
    static const std::set<std::string> sections = {"HEADER", "TABLES", "BLOCKS", "ENTITIES"};
    static const std::set<std::string> records = {
        "SECTION", "ENDSEC", "TABLE", "ENDTAB", "EOF", "VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID",
        "DIMSTYLE", "BLOCK", "ENDBLK", "LINE", "POINT", "CIRCLE", "ARC", "TRACE", "SOLID", "TEXT", "SHAPE", "INSERT",
        "ATTDEF", "ATTRIB", "POLYLINE", "VERTEX", "SEQEND", "3DFACE", "VIEWPORT", "DIMENSION"};
    std::map<std::string, std::string> header;
    std::set<std::string> blocks, inserted;
    std::string record, variable;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto& [code, value] = pairs[i];
        if (code == 0) {
            record = value;
            if (!records.count(value))
                return "record " + value + " of a later release";
            if (value == "SECTION" && (i + 1 >= pairs.size() || !sections.count(pairs[i + 1].second)))
                return "a section of a later release";
        } else if (code == 9) {
            variable = value;
        } else if (record == "SECTION" && !variable.empty() && header.count(variable) == 0) {
            header[variable] = value;
        } else if (code == 2 && record == "BLOCK") {
            blocks.insert(value);
        } else if (code == 2 && (record == "INSERT" || record == "DIMENSION")) {
            inserted.insert(value);
        }
    }
    if (header["$ACADVER"] != "AC1009")
        return "version " + header["$ACADVER"];
    if (header["$DWGCODEPAGE"] != "ANSI_936")
        return "code page " + header["$DWGCODEPAGE"];
    for (const std::string& name : inserted)
        if (!blocks.count(name))
            return "no block " + name;
    return {};
}

std::string Texts(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const auto& t : texts)
        joined += t + "|";
    return joined;
}

// A template as a later release-12 outline drawing would hold it, in CP936 with CRLF line ends.
std::string Cp936Template()
{
    std::string text = P(0, "SECTION") + P(2, "HEADER") + P(9, "$ACADVER") + P(1, "AC1009") + P(9, "$DWGCODEPAGE") +
                       P(3, "ANSI_936") + P(0, "ENDSEC") + P(0, "SECTION") + P(2, "ENTITIES") + Line("0", 0, 0, 100, 0) +
                       P(0, "TEXT") + P(8, "0") + P(10, "0") + P(20, "10") + P(40, "5") + P(1, "型号：*model*") +
                       P(0, "TEXT") + P(8, "0") + P(10, "0") + P(20, "20") + P(40, "5") + P(1, "L=[L1] H=[L1]") +
                       P(0, "TEXT") + P(8, "0") + P(10, "0") + P(20, "30") + P(40, "5") + P(1, "*MODEL* *motor*") +
                       P(0, "ENDSEC") + P(0, "EOF");
    std::string crlf;
    for (char c : platform::Utf8ToCp936(text)) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

} // namespace

TEST(DxfFiles, SampleDrawingsAreRelease12)
{
    for (const char* name : kWrittenFiles)
        EXPECT_EQ(R12Problem(SampleBytes(name)), "") << name;
}

TEST(DxfFiles, ValuesWrittenIntoTemplatesStayOneLineOfCodePage936)
{
    const struct {
        std::string utf8;
        std::string bytes;
    } cases[] = {
        {"No.5 风机", "No.5 \xB7\xE7\xBB\xFA"},
        {"two\r\nlines\tand a tab", "two  lines and a tab"},
        {"snow ☃ and 😀", "snow \\U+2603 and \\U+D83D\\U+DE00"},
        {"", ""},
        // As the project files have them: an escaped byte that would make a character with what
        // follows it (in the value, or after it in its line) as "?", one that stays itself as its
        // byte, each byte that is no UTF-8 as "?".
        {platform::Cp936ToUtf8("\x81") + "A", "?A"},
        {platform::Cp936ToUtf8("\x81\xFF"), "\x81\xFF"},
        {"A" + platform::Cp936ToUtf8("\x81"), "A?"},
        {"A" + platform::Cp936ToUtf8("\xFF"), "A\xFF"},
        {"\xE9\xA3" "A \xF0\x9F\x98\xF0\x9F\x98" "ab", "??A ??????ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cadimage::DxfTextValue(c.utf8), c.bytes) << c.utf8;
    // Never cut inside an escape.
    EXPECT_EQ(cadimage::DxfTextValue("ab☃", 8), "ab");
    EXPECT_EQ(cadimage::DxfTextValue("ab☃", 9), "ab\\U+2603");
    EXPECT_EQ(cadimage::DxfTextValue("a😀", 14), "a");
    // Cut after the last whole character that fits: 200 ASCII bytes and 27 two-byte characters.
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    const std::string longValue = cadimage::DxfTextValue(std::string(200, 'x') + repeat("风", 40));
    EXPECT_EQ(longValue, std::string(200, 'x') + repeat("\xB7\xE7", 27));
}

TEST(DxfFiles, FillingATemplateReplacesPlaceholdersInValuesAndKeepsEveryOtherByte)
{
    cadimage::DxfTemplate t;
    t.SetBytes(Cp936Template());
    EXPECT_EQ(t.Replace("*model*", "风机 A\n2"), 1);
    EXPECT_EQ(t.Replace("[L1]", "1250"), 2);
    EXPECT_EQ(t.Replace("*motor*", "Y160☃😀"), 1);
    EXPECT_EQ(t.Replace("*absent*", "x"), 0);

    std::string expected = Cp936Template();
    auto replace = [&](const std::string& from, const std::string& to) {
        for (std::size_t at = expected.find(from); at != std::string::npos; at = expected.find(from, at + to.size()))
            expected.replace(at, from.size(), to);
    };
    replace("*model*", "\xB7\xE7\xBB\xFA A 2");
    replace("[L1]", "1250");
    replace("*motor*", "Y160\\U+2603\\U+D83D\\U+DE00");
    EXPECT_EQ(t.Bytes(), expected);   // the capitalised "*MODEL*" stays, CRLF line ends stay
    EXPECT_EQ(R12Problem(t.Bytes()), "");

    TempFolder folder;
    std::string error;
    const std::string path = folder.Path() + "tmpshow.dxf";
    ASSERT_TRUE(t.Save(path, error)) << error;
    platform::UserText reason;
    auto d = cadimage::Drawing::Load(path, {}, reason);
    ASSERT_TRUE(d) << reason.Shown();
    EXPECT_EQ(Texts(d->Texts()), "型号：风机 A 2|L=1250 H=1250|*MODEL* Y160☃😀|");

    EXPECT_FALSE(t.Save(folder.Path() + "missing/tmpshow.dxf", error));
    EXPECT_FALSE(error.empty());
}

TEST(DxfFiles, PlaceholdersMatchWholeCharactersAndValuesStayWithinALine)
{
    // 0x81 0x5B is one character whose second byte reads as '[': no placeholder starts inside it.
    cadimage::DxfTemplate t;
    t.SetBytes(P(0, "TEXT") + P(1, "\x81[L1]") + P(0, "TEXT") + P(1, "[L1]") + P(0, "EOF"));
    EXPECT_EQ(t.Replace("[L1]", "9"), 1);
    EXPECT_EQ(t.Bytes(), P(0, "TEXT") + P(1, "\x81[L1]") + P(0, "TEXT") + P(1, "9") + P(0, "EOF"));

    // A value line that grows past 255 bytes is cut after a whole character.
    t.SetBytes(P(0, "TEXT") + P(1, std::string(252, 'a') + "*k*") + P(0, "EOF"));
    EXPECT_EQ(t.Replace("*k*", "风机"), 1);
    EXPECT_EQ(t.Bytes(), P(0, "TEXT") + P(1, std::string(252, 'a') + "\xB7\xE7") + P(0, "EOF"));

    // An escaped lead byte at the end of a value would make a character with the line's text after it.
    t.SetBytes(P(0, "TEXT") + P(1, "L=[L1]mm") + P(0, "EOF"));
    EXPECT_EQ(t.Replace("[L1]", "5" + platform::Cp936ToUtf8("\x81")), 1);
    EXPECT_EQ(t.Bytes(), P(0, "TEXT") + P(1, "L=5?mm") + P(0, "EOF"));
}

// The sample drawings and a filled template, audited by a DXF library the way other programs see
// them: it reads them, finds nothing to mend, and reads the texts in code page 936.
TEST(DxfFiles, ADxfLibraryAuditsOurFilesClean)
{
    const QString python = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    QProcess probe;
    probe.start(python, {"-c", "import ezdxf"});
    ASSERT_TRUE(testsupport::Ends(probe, "python3 looking for ezdxf"));
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "no DXF library (python3-ezdxf) to audit with";

    TempFolder folder;
    cadimage::DxfTemplate t;
    t.SetBytes(Cp936Template());
    t.Replace("*model*", "风机 A");
    t.Replace("*motor*", "Y160☃ " + platform::Cp936ToUtf8("\x81") + "A");
    std::string error;
    ASSERT_TRUE(t.Save(folder.Path() + "filled.dxf", error)) << error;

    const char* script = R"(
import sys, ezdxf
for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    texts = [e.dxf.text for e in doc.modelspace() if e.dxftype() == 'TEXT']
    print(doc.dxfversion, doc.encoding, len(auditor.errors), len(auditor.fixes), '|'.join(texts))
    for entry in auditor.errors + auditor.fixes:
        print('  ', entry.message)
)";
    QStringList args{"-c", script};
    for (const char* name : kWrittenFiles)
        args << QString(NORVO_SOURCE_DIR) + "/data/drawings/" + name;
    args << QString::fromStdString(folder.Path() + "filled.dxf");
    QProcess audit;
    audit.start(python, args);
    ASSERT_TRUE(testsupport::Ends(audit, "the ezdxf audit"));
    const QString err = QString::fromUtf8(audit.readAllStandardError());
    ASSERT_EQ(audit.exitCode(), 0) << err.toStdString();
    const QStringList report = QString::fromUtf8(audit.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(report.size(), 4) << report.join('\n').toStdString() << err.toStdString();
    for (const QString& line : report)
        EXPECT_TRUE(line.startsWith("AC1009 gbk 0 0 ") || line.startsWith("AC1009 cp936 0 0 ")) << line.toStdString();
    EXPECT_TRUE(report[0].contains("离心风机外形图")) << report[0].toStdString();
    EXPECT_TRUE(report[2].contains("无外形图")) << report[2].toStdString();
    EXPECT_TRUE(report[3].endsWith("型号：风机 A|L=[L1] H=[L1]|*MODEL* Y160\\U+2603 ?A")) << report[3].toStdString();
}

/*
 * Reads the report export options file into an in-memory map of named texts, and provides the
 * dialog that edits three of those options. A CMVQReportConfig reads its file once, in its
 * constructor: Read checks the file, and ParseReportConfig decodes it as a 32-bit count followed
 * by length-prefixed key and value pairs. GetInt and SetInt then convert between the stored texts
 * and integers. The dialog reads the options in LoadOptions and writes them back in
 * BMPButton3Click, so LoadOptions must come first for a click to store anything.
 */
#include "output/report/MVQReportConfig.h"

#include "output/report/ReportControls.h"
#include "platform/base/ByteStream.h"
#include "platform/base/Encoding.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/GuiDialogs.h"
#include "platform/report/ReportEngine.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <filesystem>

namespace {
// The file holds a handful of pairs; anything far larger is not an options file.
constexpr std::uintmax_t kMaxConfigBytes = 1 << 20;

// Cuts the text at its first zero byte, so "abc\0\0" becomes "abc"; a text with no zero byte comes
// back unchanged.
std::string UntilZero(std::string text)
{
    if (auto z = text.find('\0'); z != std::string::npos)
        text.resize(z);
    return text;
}
} // namespace

void ParseReportConfig(const std::string& bytes, CMyMap<std::string, std::string>& values)
{
    platform::ByteReader reader(bytes);
    int32_t count = 0;
    // A file shorter than four bytes adds nothing, and a negative count makes the loop below run
    // zero times.
    if (!reader.ReadInt32(count))
        return;
    // Every pair needs at least its two lengths, which bounds the loop by the file's size.
    for (int32_t i = 0; i < count && reader.Remaining() >= 8; ++i) {
        std::string key, value;
        // Pairs added before the broken one stay in `values`.
        if (!reader.ReadPrefixedRaw(key) || !reader.ReadPrefixedRaw(value)) {
            report::Trace("rpt.config: pair " + std::to_string(i) + " runs past the end of the file");
            return;
        }
        // Each key and value is cut at its first zero byte before being passed through
        // Cp936ToUtf8.
        values.Add(platform::Cp936ToUtf8(UntilZero(std::move(key))), platform::Cp936ToUtf8(UntilZero(std::move(value))));
    }
}

CMVQReportConfig::CMVQReportConfig() : CMVQReportConfig(platform::ProgramFolder() + "rpt.config") {}

CMVQReportConfig::CMVQReportConfig(std::string path) : path_(std::move(path)), values_(std::string())
{
    // The file is read only here, so changes to it after construction are not seen.
    Read();
}

CMVQReportConfig::~CMVQReportConfig() = default;

void CMVQReportConfig::Read()
{
    std::error_code ec;
    // A missing path, a directory or an error leaves the map empty, and every GetInt then returns
    // its default.
    if (!std::filesystem::is_regular_file(path_, ec))
        return;
    auto size = std::filesystem::file_size(path_, ec);
    // Files over 1 << 20 bytes (1048576) are traced and skipped.
    if (ec || size > kMaxConfigBytes) {
        report::Trace("rpt.config: not read (" + path_ + ")");
        return;
    }
    std::string bytes;
    // A failed read is silent and leaves the map empty.
    if (!platform::ReadWholeFile(path_, bytes))
        return;
    ParseReportConfig(bytes, values_);
}

int32_t CMVQReportConfig::GetInt(const std::string& key, int32_t def) const
{
    if (!values_.Exists(key))
        return def;
    // Only an absent key gives `def`; a present key is converted even when its text is empty or
    // not a number.
    return platform::CAtoi(values_.Get(key));
}

void CMVQReportConfig::SetInt(const std::string& key, int32_t value)
{
    // Changes only the map; nothing in this file writes rpt.config.
    values_.Add(key, platform::IntToStr(value));
}

// ---- dialog ----

TExportConfigForm::TExportConfigForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ExportConfigForm"));
    setWindowTitle(QStringLiteral("导出配置"));
    // Setting a pixel size of 13 replaces the point size that the design font was made with.
    QFont font = platform::DesignFont("宋体", 9);
    font.setPixelSize(13);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    // The dialog's size follows its contents and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* group = new QGroupBox(QStringLiteral("EXCEL"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* groupLayout = new QVBoxLayout(group);
    CheckBox1 = new QCheckBox(QStringLiteral("分页导出"), group);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("保持与打印页面一致"), group);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    groupLayout->addWidget(CheckBox1);
    groupLayout->addWidget(CheckBox2);
    layout->addWidget(group);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    CheckBoxNex = new QCheckBox(QStringLiteral("下次不显示"), panel);
    CheckBoxNex->setObjectName(QStringLiteral("CheckBoxNex"));
    // The OK button comes from the shared report button helper, and its click runs
    // BMPButton3Click.
    BMPButton3 = output::MakeReportButton(output::ButtonLook::Bitmap, panel, "BMPButton3", "确定",
                                          [this] { BMPButton3Click(); });
    panelLayout->addWidget(CheckBoxNex);
    panelLayout->addStretch(1);
    panelLayout->addWidget(BMPButton3);
    layout->addWidget(panel);
}

void TExportConfigForm::LoadOptions(CMVQReportConfig* options)
{
    // Kept even when null, so a later click still closes the dialog but stores nothing.
    options_ = options;
    if (!options)
        return;
    // Only a stored value of exactly 1 checks this box; an absent key leaves it unchecked.
    CheckBox1->setChecked(options->GetInt("ExportNewSheet", 0) == 1);
    CheckBox2->setChecked(options->GetInt("SameAsPrint", 0) == 1);
    // This option is inverted: the box ("do not show next time") is checked when NextTimeView is
    // 0, and an absent key defaults to 1, which leaves it unchecked.
    CheckBoxNex->setChecked(options->GetInt("NextTimeView", 1) == 0);
}

void TExportConfigForm::BMPButton3Click()
{
    if (options_) {
        options_->SetInt("ExportNewSheet", CheckBox1->isChecked() ? 1 : 0);
        options_->SetInt("SameAsPrint", CheckBox2->isChecked() ? 1 : 0);
        // Writes the inverse mapping of LoadOptions, so a checked box stores 0.
        options_->SetInt("NextTimeView", CheckBoxNex->isChecked() ? 0 : 1);
    }
    // The dialog is accepted whether or not any options were attached.
    done(QDialog::Accepted);
}

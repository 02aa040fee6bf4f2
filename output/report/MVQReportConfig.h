#pragma once
// The export options of reports: named integers read from "rpt.config" beside the program (the
// file is prepared with the installation and never written here), changed in memory by the
// options dialog, and the dialog itself.
#include "common/MyList.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;

class CMVQReportConfig {
public:
    CMVQReportConfig();                            // reads ProgramFolder() + "rpt.config"
    explicit CMVQReportConfig(std::string path);   // reads the given file
    ~CMVQReportConfig();

    // The key's value as a decimal integer (leading sign and digits, 0 when it does not start with
    // a number); `def` when the key is absent.
    int32_t GetInt(const std::string& key, int32_t def) const;
    // Stores "%d" of the value; memory only.
    void SetInt(const std::string& key, int32_t value);

    const std::string& Path() const { return path_; }
    const CMyMap<std::string, std::string>& Values() const { return values_; }

private:
    void Read();

    std::string path_;
    CMyMap<std::string, std::string> values_;
};

// Parses the bytes of an options file into `values`: complete pairs are kept, reading stops at the
// first pair that runs past the end. Exposed for tests.
void ParseReportConfig(const std::string& bytes, CMyMap<std::string, std::string>& values);

class TExportConfigForm : public QDialog {
public:
    explicit TExportConfigForm(QWidget* owner);

    void LoadOptions(CMVQReportConfig* options);
    void BMPButton3Click();

    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBoxNex = nullptr;
    QWidget* BMPButton3 = nullptr;

private:
    CMVQReportConfig* options_ = nullptr;
};

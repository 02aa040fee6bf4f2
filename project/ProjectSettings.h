#pragma once
// What the project model needs to know about the run it lives in: the product line the splash
// window chose, the inner mode of the settings file, the language code, the run stamp that names
// the recovery copy of the open project, and the path of the curve picture. The program's global
// settings object answers these; the model links no window code, so the program installs its
// answers here. Until it does, the answers are those of a run of the air-conditioning product
// line, not in inner mode, in Chinese, stamped once with the process's start.
#include <string>

namespace project {

class ProjectSettings {
public:
    virtual ~ProjectSettings() = default;
    // 0 air-conditioning fans, 1 engineering fans.
    virtual int ProductLine() const = 0;
    virtual bool InnerMode() const = 0;
    // "cn", "en", ...: the catalogue's name columns are "<code>_name".
    virtual std::string LanguageCode() const = 0;
    // A decimal number, possibly negative, different for every run.
    virtual std::string RunStamp() const = 0;
    // The program folder's "drawline.bmp".
    virtual std::string CurvePicturePath() const = 0;
};

// The settings the model asks; never null.
const ProjectSettings& CurrentProjectSettings();
// Installs settings that must outlive their use (null restores the defaults); returns the previous ones.
const ProjectSettings* InstallProjectSettings(const ProjectSettings* settings);

// The stamp of this process: the system's millisecond tick at first use, as a signed 32-bit decimal.
const std::string& ProcessRunStamp();

// Settings with plain values, for tests and tools. While one lives it is the installed one; the
// previous settings come back when it ends.
class ScopedProjectSettings final : public ProjectSettings {
public:
    ScopedProjectSettings();
    ~ScopedProjectSettings() override;
    ScopedProjectSettings(const ScopedProjectSettings&) = delete;
    ScopedProjectSettings& operator=(const ScopedProjectSettings&) = delete;

    int ProductLine() const override { return productLine; }
    bool InnerMode() const override { return innerMode; }
    std::string LanguageCode() const override { return languageCode; }
    std::string RunStamp() const override { return runStamp; }
    std::string CurvePicturePath() const override { return curvePicturePath; }

    int productLine = 0;
    bool innerMode = false;
    std::string languageCode = "cn";
    std::string runStamp;         // the process's stamp unless set
    std::string curvePicturePath; // the program folder's "drawline.bmp" unless set

private:
    const ProjectSettings* previous_;
};

} // namespace project

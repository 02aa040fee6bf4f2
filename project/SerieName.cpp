/*
 * Writes and reads one series record and builds the series text passed on to selection.
 */
#include "project/SerieName.h"

#include "project/RecordText.h"

void SerieName::Write(project::RecordWriter& out) const
{
    project::WriteText(out, "选型系列", name);
    out.WriteInt32(modelNames.Count());
    modelNames.ForEach([&](const std::string& model) { project::WriteText(out, "选型型号", model); });
}

bool SerieName::Read(platform::ByteReader& in)
{
    std::int32_t count;
    if (!project::ReadText(in, name) || !in.ReadInt32(count) || !project::CountFits(in, count, 4))
        return false;
    std::string model;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!project::ReadText(in, model))
            return false;
        // A read that fails midway returns false with the models read so far already added to
        // modelNames.
        modelNames.Add(model);
    }
    return true;
}

std::string SerieName::GetText() const
{
    if (modelNames.Count() == 0)
        return name + ";";
    // Example: name "A" with models "m1" and "m2" gives "A[m1,m2,]"; the trailing comma from
    // GetModelsText stays inside the brackets.
    return name + "[" + GetModelsText() + "]";
}

std::string SerieName::GetModelsText() const
{
    std::string text;
    modelNames.ForEach([&](const std::string& model) {
        text += model;
        text += ',';
    });
    return text;
}

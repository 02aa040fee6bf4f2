/*
 * Turns a project into the file's bytes, and file bytes back into a separate content object. One
 * Write routine serves all three outputs: pieces sent to a sink, one whole string, and a dry run
 * through a collecting writer that checks the texts and keeps no bytes. Decoding checks the start
 * word and the version, then reads the header and the items. The reader's failure state decides
 * whether the result is Damaged.
 */
#include "classic/project/ProjectFile.h"

#include "classic/catalogue/ClassicConstants.h"
#include "classic/project/FanSelProject.h"

#include <cmath>

namespace classic {

namespace {

// Bytes gathered before they go to the sink: large enough for few writes, small enough to stay in
// the processor's caches.
constexpr std::size_t PieceSize = 256 * 1024;

// Each item's texts are tagged with its number, and its kind and record follow. Once the buffer
// holds PieceSize bytes or more it goes to the sink and is emptied. After the sink fails, the
// remaining items are skipped; the final call sends whatever is left.
bool Write(ProjectWriter& out, const FanSelProject& project, const ByteSink& sink)
{
    out.Text("", ProjectMagic);
    out.Int(ProjectFileVersion);
    out.Text("工程名称", project.Name);
    out.Double(project.CreateTime);
    out.Text("创建者", project.CreateUser);
    out.Text("说明", project.Remark);
    out.Text("客户名称", project.Customer);
    out.Text("联系人", project.LinkMan);
    out.Text("电话", project.Tel);
    out.Text("传真", project.Fax);
    out.Count(static_cast<std::size_t>(project.Items.Count()));
    bool ok = true;
    project.Items.ForEach([&](const FanSelItem* item) {
        if (!ok)
            return;
        out.BeginItem(item->Index);
        out.Int(item->Kind);
        item->Write(out);
        if (out.Size() >= PieceSize) {
            ok = sink(out.Bytes());
            out.Clear();
        }
    });
    return ok && sink(out.Bytes());
}

} // namespace

bool EncodeProjectFile(const FanSelProject& project, const ByteSink& sink)
{
    ProjectWriter out;
    // Reserves room for a full piece plus a minimal record, since a piece is sent only after the
    // buffer has reached PieceSize.
    out.Reserve(PieceSize + FanSelItem::MinRecordBytes);
    return Write(out, project, sink);
}

std::string EncodeProjectFile(const FanSelProject& project)
{
    std::string bytes;
    // This sink never refuses, so the result of the sink overload tells nothing here.
    EncodeProjectFile(project, [&](std::string_view piece) {
        bytes.append(piece);
        return true;
    });
    return bytes;
}

UnstorableTexts TextsTheFileCannotHold(const FanSelProject& project)
{
    UnstorableTextCollector collector(NulInFileTexts);
    ProjectWriter out(&collector);
    Write(out, project, [](std::string_view) { return true; });
    return collector.Take();
}

namespace {

// The word at the start: "GARVEN", Norvo4's signature, or anything else.
ProjectFileStatus CheckMagic(ClassicReader& in, std::string_view bytes)
{
    // Norvo4's start is compared on the raw bytes, before the reader moves.
    if (bytes.substr(0, Norvo4ProjectFileStart.size()) == Norvo4ProjectFileStart)
        return ProjectFileStatus::Norvo4File;
    const std::int32_t length = in.Int();
    if (!in.Ok() || length != static_cast<std::int32_t>(ProjectMagic.size()))
        return ProjectFileStatus::NotProjectFile;
    char word[6];
    in.Raw(word, sizeof word);
    if (!in.Ok() || std::string_view(word, sizeof word) != ProjectMagic)
        return ProjectFileStatus::NotProjectFile;
    return ProjectFileStatus::Ok;
}

void ReadHeader(ClassicReader& in, ProjectFileContent& content)
{
    content.Name = in.Text();
    const double created = in.Double();
    content.CreateTime = std::isfinite(created) ? created : 0;
    content.CreateUser = in.Text();
    content.Remark = in.Text();
    // Version 100 has no customer block and version 101 has one; without it the four customer
    // texts keep what the content already held.
    content.hasCustomerBlock = content.version > LastVersionWithoutCustomer;
    if (content.hasCustomerBlock) {
        content.Customer = in.Text();
        content.LinkMan = in.Text();
        content.Tel = in.Text();
        content.Fax = in.Text();
    }
}

void ReadItems(ClassicReader& in, ProjectFileContent& content)
{
    const int count = in.Count(4 + FanSelItem::MinRecordBytes);
    for (int i = 0; i < count && in.Ok(); ++i) {
        in.Int(); // the kind again; the record holds it
        auto item = std::make_unique<FanSelItem>();
        // A failed item ends the reading. Its Read returns false only when the reader has failed,
        // so the decoder then reports Damaged; the items read before it stay in the content.
        if (!item->Read(in, content.version))
            return;
        // In such files the third item gets index 3, whatever its record held.
        if (content.version < FirstVersionWithOwnIndexes)
            item->Index = i + 1;
        content.items.push_back(std::move(item));
    }
}

} // namespace

ProjectFileReadResult DecodeProjectFile(std::string_view bytes, ProjectFileContent& content)
{
    ClassicReader in(bytes);
    if (const ProjectFileStatus magic = CheckMagic(in, bytes); magic != ProjectFileStatus::Ok)
        return {magic, {}};
    content.version = in.Int();
    // A version that failed to read is not compared here; that failure surfaces as Damaged once
    // the header and the items have been tried.
    if (in.Ok() && content.version >= FirstUnreadableVersion)
        return {ProjectFileStatus::NewerVersion, {}};
    ReadHeader(in, content);
    ReadItems(in, content);
    if (!in.Ok())
        return {ProjectFileStatus::Damaged, in.Error()};
    return {};
}

} // namespace classic

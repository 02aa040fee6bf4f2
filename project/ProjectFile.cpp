/*
 * Encodes a project into file bytes and decodes file bytes into a content object. One encoder
 * serves three callers: saving through a sink in pieces, building a whole string, and checking
 * texts through a collector that keeps no bytes. Decoding reads the signature, version, view
 * settings, header and items in that order. It stops at the first short read with Damaged and that
 * read's offset.
 */
#include "project/ProjectFile.h"

#include "platform/base/Numbers.h"

namespace project {

namespace {


// Bytes gathered before they go to the sink: large enough for few writes, small enough to stay in
// the processor's caches.
constexpr std::size_t PieceSize = 256 * 1024;

// Version 5 stored each value as a double, which is turned into its text here; later versions
// store texts. Each entry takes at least 8 bytes, which bounds the count.
bool ReadViewSettings(platform::ByteReader& in, std::int32_t version, TextMap& view)
{
    std::int32_t count;
    if (!in.ReadInt32(count) || !CountFits(in, count, 8))
        return false;
    std::string key, value;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!ReadText(in, key))
            return false;
        if (version == 5) {
            double number;
            if (!in.ReadDouble(number))
                return false;
            value = platform::FloatToStr(number);
        } else if (!ReadText(in, value)) {
            return false;
        }
        view.Add(key, value);
    }
    return true;
}

} // namespace

namespace {

bool Encode(const CBaseInfo& header, const TextMap& viewSettings, const CMyList<FanSelItem>& items,
            const ByteSink& sink, UnstorableTextCollector* collector)
{
    RecordWriter out(collector);
    // Leaves room for a full piece plus slack, because the buffer is handed on only after an item
    // has taken it past PieceSize.
    out.Reserve(PieceSize + 2 * FanSelItem::MinimumStoredBytes);
    out.WritePrefixedRaw(ProjectSignatureBytes);
    out.WriteInt32(ProjectFormatVersion);
    WriteTextMap(out, "视图设置", viewSettings);
    header.Write(out);
    out.WriteInt32(items.Count());
    bool ok = true;
    items.ForEach([&](const FanSelItem* item) {
        if (!ok)
            return;
        out.BeginItem(item->number);
        item->Write(out);
        // Example: with items of 100 KB each, the buffer holds 200 KB after the second item and
        // 300 KB after the third, and goes to the sink then.
        if (out.Size() >= PieceSize) {
            ok = sink(out.Bytes());
            out.Clear();
        }
    });
    // The rest of the buffer, possibly empty, goes out last; an earlier failed piece skips it.
    return ok && sink(out.Bytes());
}

} // namespace

bool EncodeProjectFile(const CBaseInfo& header, const TextMap& viewSettings, const CMyList<FanSelItem>& items,
                       const ByteSink& sink)
{
    return Encode(header, viewSettings, items, sink, nullptr);
}

std::string EncodeProjectFile(const CBaseInfo& header, const TextMap& viewSettings, const CMyList<FanSelItem>& items)
{
    std::string bytes;
    // This sink never fails, so the result is dropped.
    EncodeProjectFile(header, viewSettings, items, [&](std::string_view piece) {
        bytes.append(piece);
        return true;
    });
    return bytes;
}

UnstorableTexts TextsTheFileCannotHold(const CBaseInfo& header, const TextMap& viewSettings,
                                       const CMyList<FanSelItem>& items)
{
    UnstorableTextCollector collector;
    Encode(header, viewSettings, items, [](std::string_view) { return true; }, &collector);
    return collector.Take();
}

ProjectFileReadResult DecodeProjectFile(std::string_view bytes, ProjectFileContent& content)
{
    platform::ByteReader in(bytes);
    auto damaged = [&] { return ProjectFileReadResult{ProjectFileStatus::Damaged, in.Position()}; };

    std::int32_t length;
    std::string_view signature;
    if (!in.ReadInt32(length))
        return {ProjectFileStatus::OtherSignature, 0};
    if (length > 0 && !in.ReadView(signature, static_cast<std::size_t>(length)))
        return {ProjectFileStatus::OtherSignature, 0};
    // A length of 0 or less leaves the signature empty, which fails this comparison; Norvo's files
    // are told apart by their fixed 10-byte start.
    if (signature != ProjectSignatureBytes)
        return {bytes.substr(0, NorvoProjectFileStart.size()) == NorvoProjectFileStart ? ProjectFileStatus::NorvoFile
                                                                                        : ProjectFileStatus::OtherSignature,
                0};
    if (!in.ReadInt32(content.version))
        return damaged();
    if (content.version > ProjectFormatVersion)
        return {ProjectFileStatus::NewerVersion, 0};

    // Only files of version 5 and above hold view settings; older files leave the map empty.
    content.viewSettings.Clear();
    if (content.version >= 5 && !ReadViewSettings(in, content.version, content.viewSettings))
        return damaged();
    bool endedBeforeSmartSettings = false;
    if (!content.header.Read(in, content.version, &endedBeforeSmartSettings))
        return damaged();

    // Cleared before the early return, so a file that ends there yields an empty item list.
    content.items.clear();
    // An older file that ended where the header's smart-selection settings begin has no items either.
    if (endedBeforeSmartSettings)
        return {};
    std::int32_t count;
    // Each item takes at least MinimumStoredBytes, so a count the remaining bytes cannot hold is
    // refused before reserve allocates for it.
    if (!in.ReadInt32(count) || !CountFits(in, count, FanSelItem::MinimumStoredBytes))
        return damaged();
    content.items.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        auto item = std::make_unique<FanSelItem>();
        if (!item->ReadStored(in, content.version))
            return damaged();
        content.items.push_back(std::move(item));
    }
    return {};
}

} // namespace project

#include "platform/cad/DxfTableReader.h"

#include "platform/cad/DxfColors.h"
#include "platform/cad/DxfGeometry.h"

namespace cadimage {

namespace {

// Bytes of a node of the style table, besides its name's and its font names' own.
constexpr std::size_t kStyleNodeBytes = 2 * sizeof(void*) + 3 * sizeof(std::string) + sizeof(Style) + 16;

} // namespace

void TableReader::AddLayer(const DL_LayerData& d, const DL_Attributes& a)
{
    // A negative colour switches the layer off; the colour is its magnitude. Values past the
    // colour table (the smallest integer among them, whose magnitude has no int) draw as 7.
    const int raw = a.getColor();
    Layer l;
    l.visible = raw >= 0 && (d.flags & 1) == 0 && !d.off;
    l.color = raw >= 1 && raw <= 255 ? raw : (raw <= -1 && raw >= -255 ? -raw : 7);
    l.color24 = TrueColour(a.getColor24());
    const std::int32_t linetype = reading_.Interned(a.getLinetype(), &Model::LinetypeIndex);
    l.linetype = linetype < 0 ? kLinetypeContinuous : linetype;
    const std::int32_t index = reading_.Interned(d.name, &Model::LayerIndex);
    if (index >= 0)
        reading_.model().layers[static_cast<std::size_t>(index)] = l;
}

void TableReader::AddLinetypeDash(double length)
{
    if (reading_.Work(1) && pendingDashes_.size() < 64)
        pendingDashes_.push_back(length);
}

void TableReader::AddLinetype(const DL_LinetypeData& d)
{
    const std::int32_t index = reading_.Interned(d.name, &Model::LinetypeIndex);
    if (index < 0)
        return;
    std::vector<double>& dashes = reading_.model().linetypes[static_cast<std::size_t>(index)].dashes;
    if (!reading_.Charge(HeapBytes(pendingDashes_.size() * sizeof(double))))
        return;
    reading_.budget().ReleaseMemory(BufferBytes(dashes));
    dashes.assign(pendingDashes_.begin(), pendingDashes_.end());
    dashes.shrink_to_fit();
}

void TableReader::AddTextStyle(const DL_StyleData& d)
{
    Style s;
    s.font = reading_.Whole(d.primaryFontFile);
    s.bigFont = reading_.Whole(d.bigFontFile);
    s.fixedHeight = Finite(d.fixedTextHeight) ? d.fixedTextHeight : 0;
    s.widthFactor = Finite(d.widthFactor) && d.widthFactor > 0 ? d.widthFactor : 1;
    std::string name = Upper(reading_.Whole(d.name));
    std::map<std::string, Style>& styles = reading_.model().styles;
    // A style named again replaces the one before; a new one is a node of the table.
    const std::size_t bytes = BufferBytes(s.font) + BufferBytes(s.bigFont) +
                              (styles.count(name) ? 0 : HeapBytes(kStyleNodeBytes) + BufferBytes(name));
    if (!reading_.Work(1 + name.size() / 16) || !reading_.Charge(bytes))
        return;
    Style& kept = styles[std::move(name)];
    reading_.budget().ReleaseMemory(BufferBytes(kept.font) + BufferBytes(kept.bigFont));
    kept = std::move(s);
}

bool IsPaperSpaceBlock(std::string_view name)
{
    return name.substr(0, 12) == "*PAPER_SPACE" || name == "$PAPER_SPACE";
}

void TableReader::StartBlockRecord() { record_.emplace(); }

void TableReader::WatchBlockRecord(int code, std::string_view value)
{
    // Handles are a few hex digits; names of paper space blocks are short: longer values are kept
    // by neither.
    constexpr std::size_t kLongest = 32;
    value = SectionReading::Trimmed(value);
    if (!record_ || value.size() > kLongest)
        return;
    if (code == 5)
        record_->handle = Upper(std::string(value));
    else if (code == 2)
        record_->name = Upper(std::string(value));
    else if (code == 340)
        record_->layout = Upper(std::string(value));
}

void TableReader::EndRecord()
{
    if (record_ && IsPaperSpaceBlock(record_->name) && reading_.Work(1) &&
        reading_.Charge(sizeof(BlockRecord) + BufferBytes(record_->handle) + BufferBytes(record_->name) +
                        BufferBytes(record_->layout)))
        paperSpaceRecords_.push_back(std::move(*record_));
    record_.reset();
}

} // namespace cadimage

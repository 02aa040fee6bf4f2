/*
 * Holds a report's template, parameters and fetched records, and lays the report and its
 * sub-reports out as pages of items in millimetres. Generate calls LayoutInto, which fetches
 * records through onFetchRecord and records a part. It then runs a Pager through the report
 * header, the grid, the report footer and the static pages in that order, and recurses into the
 * included sub-reports, which append their own parts and pages. Text boxes are resolved through
 * ResolveText. Page-number references stay as marker pairs until FinishPageNumbers fills them for
 * each part and Generate fills them for the whole document.
 */
#include "platform/report/ReportEngine.h"

#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "platform/report/PageRenderer.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace report {

namespace {
std::function<void(const std::string&)>& TraceSink()
{
    // An empty sink makes Trace write to stderr.
    static std::function<void(const std::string&)> sink;
    return sink;
}

// Page references are kept as markers until the page count is known.
constexpr char kMarkOpen = '\x01';
constexpr char kMarkClose = '\x02';

// These names depend on page counts, so Lookup turns them into markers instead of values.
bool IsPageReference(const std::string& name)
{
    return name == "PageNumber" || name == "PageCount" || name == "DocPageNumber" || name == "DocPageCount";
}

// Replaces each marked name found in `values` with its value. Markers for other names, and an
// opening marker with no closing one, are copied unchanged so that a later pass can still fill
// them.
std::string ReplaceMarkers(const std::string& text, const std::map<std::string, std::string>& values)
{
    if (text.find(kMarkOpen) == std::string::npos)
        return text;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kMarkOpen) {
            std::size_t end = text.find(kMarkClose, i + 1);
            if (end != std::string::npos) {
                auto it = values.find(text.substr(i + 1, end - i - 1));
                if (it != values.end()) {
                    out += it->second;
                    i = end;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}
} // namespace

void Trace(const std::string& line)
{
    if (TraceSink())
        TraceSink()(line);
    else
        std::fprintf(stderr, "[report] %s\n", line.c_str());
}

void SetTraceSink(std::function<void(const std::string&)> sink)
{
    TraceSink() = std::move(sink);
}

// "$$" yields one "$" and "${name}" is replaced by lookup(name). A "$" followed by anything else,
// or a "${" without a closing brace, is copied as it is. Example: "Cost $$${price}" with price 5
// gives "Cost $5". A name cannot contain "}".
std::string ResolveText(const std::string& text, const std::function<std::string(const std::string&)>& lookup)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '$' && i + 1 < text.size()) {
            if (text[i + 1] == '$') {
                out += '$';
                ++i;
                continue;
            }
            if (text[i + 1] == '{') {
                std::size_t end = text.find('}', i + 2);
                if (end != std::string::npos) {
                    out += lookup(text.substr(i + 2, end - i - 2));
                    i = end;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

// ---- Parameter ----

Parameter::Parameter(ParameterDef def) : def_(std::move(def))
{
    // A picture parameter's default value is decoded here, so Picture() works before any
    // LoadPicture call.
    if (def_.type == ParameterType::Picture && !def_.value.empty())
        picture_ = DecodePicture(def_.value);
}

void Parameter::SetAsString(std::string text)
{
    kind_ = Kind::Text;
    text_ = std::move(text);
}

void Parameter::SetAsFloat(double value)
{
    kind_ = Kind::Number;
    number_ = value;
}

void Parameter::SetAsInteger(long long value)
{
    kind_ = Kind::Integer;
    integer_ = value;
}

bool Parameter::LoadPicture(const std::string& file)
{
    picture_ = LoadPictureFile(file);
    return picture_ != nullptr;
}

std::string Parameter::DisplayText() const
{
    switch (kind_) {
    case Kind::Text:
        return text_;
    case Kind::Integer:
        return platform::IntToStr(integer_);
    // A value set as a float is formatted by the declared type: without decimals for Integer
    // parameters, with the definition's format for Number parameters, and plainly otherwise. NaN
    // and infinities give an empty text.
    case Kind::Number:
        if (!std::isfinite(number_))
            return "";
        if (def_.type == ParameterType::Integer)
            return platform::FormatFloat("0", number_);
        if (def_.type == ParameterType::Number)
            return platform::FormatFloat(def_.format, number_);
        return platform::FloatToStr(number_);
    case Kind::Default:
        break;
    }
    // With nothing set, a picture parameter shows no text. A Number default that parses is
    // reformatted with the format, and any other default is shown as written.
    if (def_.type == ParameterType::Picture)
        return "";
    if (def_.type == ParameterType::Number && !def_.value.empty()) {
        double v = 0;
        if (platform::TryParseDouble(def_.value, v))
            return platform::FormatFloat(def_.format, v);
    }
    return def_.value;
}

// ---- Control ----

bool Control::LoadPicture(const std::string& file)
{
    if (box_->kind != BoxKind::Picture)
        return false;
    // The box's picture is replaced by the load result even when the load fails.
    box_->picture = LoadPictureFile(file);
    return box_->picture != nullptr;
}

// ---- Report ----

Report::Report() = default;
Report::~Report() = default;

bool Report::LoadFromFile(const std::string& path)
{
    // Everything is reset first, so a failed load leaves an empty template and no parameters
    // rather than those of the previous report.
    template_ = Template{};
    parameters_.clear();
    loadError_.clear();
    std::string bytes;
    bool ok = false;
    if (!platform::ReadWholeFile(path, bytes)) {
        loadError_ = "report template not readable: " + path;
    } else {
        Template parsed;
        ok = ParseTemplate(bytes, platform::ExtractFilePath(path), parsed, loadError_);
        if (ok)
            template_ = std::move(parsed);
        else
            loadError_ += " (" + path + ")";
    }
    if (!ok)
        Trace(loadError_);
    // Parameters are rebuilt on each load, so values set earlier are lost.
    for (const ParameterDef& def : template_.parameters)
        parameters_.emplace_back(def);
    return ok;
}

Parameter* Report::ParameterByName(const std::string& name)
{
    for (Parameter& p : parameters_)
        if (p.Name() == name)
            return &p;
    return nullptr;
}

namespace {
Box* FindBox(Band& band, const std::string& name)
{
    // Unnamed boxes never match a name.
    for (Box& b : band.boxes)
        if (!b.name.empty() && b.name == name)
            return &b;
    return nullptr;
}
} // namespace

std::optional<Control> Report::ControlByName(const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    // Bands are searched in this fixed order, and the first box with the name is returned; grid
    // columns are not searched.
    for (Band* band : {&template_.reportHeader, &template_.pageHeader, &template_.pageFooter, &template_.reportFooter})
        if (Box* b = FindBox(*band, name))
            return Control(b);
    for (Band& band : template_.staticPages)
        if (Box* b = FindBox(band, name))
            return Control(b);
    return std::nullopt;
}

int Report::UnitToPixels(double mm)
{
    // Example: 25.4 mm gives 96 pixels, and 10 mm gives 37.8, rounded to 38.
    return static_cast<int>(std::lround(mm * 96.0 / 25.4));
}

int Report::FieldByName(const std::string& name) const
{
    for (std::size_t i = 0; i < template_.fields.size(); ++i)
        if (template_.fields[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void Report::BeginRecord()
{
    // Each record starts with one empty string per template field, so SetFieldText can index it by
    // field position.
    records_.emplace_back(template_.fields.size());
    recordOpen_ = true;
}

void Report::SetFieldText(int field, std::string text)
{
    // Values outside an open record, or for a field index out of range, are traced and dropped.
    if (!recordOpen_ || records_.empty() || field < 0 || field >= static_cast<int>(records_.back().size())) {
        Trace("field value ignored: no open record or no field " + std::to_string(field));
        return;
    }
    records_.back()[static_cast<std::size_t>(field)] = std::move(text);
}

void Report::PostRecord()
{
    recordOpen_ = false;
}

SubReportHost& Report::InsertSubReport()
{
    subReports_.push_back(std::make_unique<SubReportHost>());
    return *subReports_.back();
}

PageSetup Report::EffectivePage() const
{
    // The template's page, overridden by the printer settings. Orientation 1 forces portrait and 2
    // forces landscape; any other value keeps the template's. A paper name replaces the width and
    // height only when PaperSize knows it.
    PageSetup p = template_.page;
    if (printer_.orientation == 1)
        p.landscape = false;
    else if (printer_.orientation == 2)
        p.landscape = true;
    if (printer_.paper && PaperSize(*printer_.paper, p.width, p.height))
        p.paper = *printer_.paper;
    if (printer_.left)
        p.left = *printer_.left;
    if (printer_.top)
        p.top = *printer_.top;
    if (printer_.right)
        p.right = *printer_.right;
    if (printer_.bottom)
        p.bottom = *printer_.bottom;
    return p;
}

Document Report::Generate(OutputKind kind)
{
    Document doc;
    doc.title = Title();
    LayoutInto(doc, kind, 0, false);
    // Document-wide numbers are filled only after every part, sub-reports included, has been laid
    // out, because the total is not known before then. Per-part numbers were already filled by
    // each Pager.
    const int total = static_cast<int>(doc.pages.size());
    for (int i = 0; i < total; ++i) {
        std::map<std::string, std::string> values{{"DocPageNumber", std::to_string(i + 1)},
                                                  {"DocPageCount", std::to_string(total)}};
        for (PageItem& item : doc.pages[static_cast<std::size_t>(i)].items)
            item.text = ReplaceMarkers(item.text, values);
    }
    return doc;
}

namespace {

// Checks a visibility condition against the current parameter values. A missing parameter reads as
// empty text. NotEmpty treats "0" as empty, and for a picture parameter it checks whether a
// picture is loaded.
bool Holds(const Condition& c, Report& report)
{
    if (c.op == Condition::Op::Always)
        return true;
    Parameter* p = report.ParameterByName(c.parameter);
    std::string value = p ? p->DisplayText() : std::string();
    bool present = p && (p->Type() == ParameterType::Picture ? p->Picture() != nullptr : (!value.empty() && value != "0"));
    switch (c.op) {
    case Condition::Op::NotEmpty:
        return present;
    case Condition::Op::Equal:
        return value == c.value;
    case Condition::Op::NotEqual:
        return value != c.value;
    case Condition::Op::Always:
        break;
    }
    return true;
}

// Places bands, grid rows and static pages onto pages of one part.
class Pager {
public:
    Pager(Document& doc, Report& report, int part, const PageSetup& setup)
        : doc_(doc), report_(report), part_(part), setup_(setup)
    {
        // Landscape swaps the paper's sides, so width_ and height_ describe the page as printed.
        // Header and footer visibility is decided once here, not page by page.
        width_ = setup.landscape ? setup.height : setup.width;
        height_ = setup.landscape ? setup.width : setup.height;
        const Template& t = report.GetTemplate();
        headerHeight_ = BandVisible(t.pageHeader) ? BandHeight(t.pageHeader) : 0;
        footerHeight_ = BandVisible(t.pageFooter) ? BandHeight(t.pageFooter) : 0;
    }

    static double BandHeight(const Band& band)
    {
        // A band is as tall as its declared height or its lowest box edge, whichever is greater.
        // Taking the larger of y and y+h also covers boxes with a negative height.
        double h = band.height;
        for (const Box& b : band.boxes)
            h = std::max(h, std::max(b.y, b.y + b.h));
        return h;
    }

    bool BandVisible(const Band& band) { return Holds(band.visible, report_); }

    double BodyTop() const { return setup_.top + headerHeight_; }
    double BodyBottom() const { return height_ - setup_.bottom - footerHeight_; }
    double Left() const { return setup_.left; }

    void NewPage()
    {
        // Each new page gets the page header at the top margin and the footer against the bottom
        // margin. The body cursor is then reset to just below the header.
        doc_.pages.push_back(Page{width_, height_, part_, {}});
        const Template& t = report_.GetTemplate();
        if (headerHeight_ > 0)
            PlaceBoxes(t.pageHeader, setup_.top, ItemRole::PageHeader, nullptr);
        if (footerHeight_ > 0)
            PlaceBoxes(t.pageFooter, height_ - setup_.bottom - footerHeight_, ItemRole::PageFooter, nullptr);
        y_ = BodyTop();
        bodyUsed_ = false;
    }

    // Makes room for `height` mm of body, starting a page when it does not fit.
    void Reserve(double height)
    {
        // The first Reserve of a part always starts a page, so pages never mix parts. After that,
        // a page starts only when the body already holds something and the height would pass the
        // body bottom. A taller item on an empty body stays on that page.
        if (doc_.pages.empty() || static_cast<int>(doc_.pages.size()) <= firstPage_)
            NewPage();
        else if (bodyUsed_ && y_ + height > BodyBottom() + 1e-6)
            NewPage();
    }

    void PlaceBand(const Band& band, ItemRole role, const std::vector<std::string>* record)
    {
        // Empty or hidden bands take no space and start no page.
        if (band.Empty() || !BandVisible(band))
            return;
        double h = BandHeight(band);
        Reserve(h);
        PlaceBoxes(band, y_, role, record);
        y_ += h;
        bodyUsed_ = true;
    }

    void PlaceGrid(const Grid& grid, const std::vector<std::vector<std::string>>& records)
    {
        if (grid.columns.empty())
            return;
        std::vector<int> fieldOf;
        for (const GridColumn& c : grid.columns)
            fieldOf.push_back(report_.FieldByName(c.field));
        // The room for rows below a title, used to cap the height of a row.
        double usable = BodyBottom() - BodyTop() - grid.titleHeight;
        bool first = true;
        auto title = [&](bool repeated) {
            if (grid.titleHeight <= 0)
                return;
            double x = Left();
            for (const GridColumn& c : grid.columns) {
                PageItem item;
                item.kind = BoxKind::Text;
                item.role = ItemRole::GridTitle;
                item.rect = QRectF(x, y_, c.width, grid.titleHeight);
                item.text = c.title;
                item.style.font = grid.titleFont;
                item.style.halign = HAlign::Center;
                item.style.border = grid.border;
                item.repeated = repeated;
                Current().items.push_back(std::move(item));
                x += c.width;
            }
            y_ += grid.titleHeight;
            bodyUsed_ = true;
        };
        // The title is kept on the same page as at least one default row height.
        Reserve(grid.titleHeight + grid.rowHeight);
        title(false);
        for (const auto& record : records) {
            double h = grid.rowHeight;
            for (std::size_t i = 0; i < grid.columns.size(); ++i) {
                int f = fieldOf[i];
                if (f >= 0 && static_cast<std::size_t>(f) < record.size() && !record[f].empty())
                    h = std::max(h, TextHeightMm(record[f], grid.font, grid.columns[i].width - 1.0) + 1.0);
            }
            // A row is capped at the room below a title, so it always fits on a fresh page.
            // Example: 250 mm of room and a measured 300 mm give a 250 mm row.
            h = std::min(h, std::max(usable, grid.rowHeight));
            // The first row stays on the page Reserve chose even when it reaches past the bottom.
            // A later row that does not fit opens a new page and repeats the title there.
            if (y_ + h > BodyBottom() + 1e-6 && !first) {
                NewPage();
                title(true);
            }
            first = false;
            double x = Left();
            for (std::size_t i = 0; i < grid.columns.size(); ++i) {
                const GridColumn& c = grid.columns[i];
                int f = fieldOf[i];
                PageItem item;
                item.kind = BoxKind::Text;
                item.role = ItemRole::GridCell;
                item.rect = QRectF(x, y_, c.width, h);
                // A column with an unknown field, or a record that is too short, gives an empty
                // cell.
                item.text = (f >= 0 && static_cast<std::size_t>(f) < record.size()) ? record[f] : std::string();
                item.style.font = grid.font;
                item.style.halign = c.halign;
                item.style.border = grid.border;
                item.number = IsNumberField(c.field);
                Current().items.push_back(std::move(item));
                x += c.width;
            }
            y_ += h;
        }
    }

    void PlaceStaticPage(const Band& band)
    {
        if (!BandVisible(band))
            return;
        // Each visible static page takes a page of its own, starting at the body top under the
        // page header.
        NewPage();
        PlaceBoxes(band, BodyTop(), ItemRole::Static, nullptr);
        bodyUsed_ = true;
    }

    // Marks this part's first page, which page numbering and the part's first Reserve count from.
    void Start() { firstPage_ = static_cast<int>(doc_.pages.size()); }

    void FinishPageNumbers()
    {
        // PageNumber and PageCount count only this part's pages: a part on document pages 4 to 6
        // numbers them 1 to 3 of 3.
        int count = static_cast<int>(doc_.pages.size()) - firstPage_;
        for (int i = 0; i < count; ++i) {
            std::map<std::string, std::string> values{{"PageNumber", std::to_string(i + 1)},
                                                      {"PageCount", std::to_string(count)}};
            for (PageItem& item : doc_.pages[static_cast<std::size_t>(firstPage_ + i)].items)
                item.text = ReplaceMarkers(item.text, values);
        }
    }

private:
    // Valid only after a page exists; callers place items after Reserve or NewPage.
    Page& Current() { return doc_.pages.back(); }

    void PlaceBoxes(const Band& band, double top, ItemRole role, const std::vector<std::string>* record)
    {
        for (const Box& box : band.boxes) {
            if (!Holds(box.visible, report_))
                continue;
            PageItem item;
            item.kind = box.kind;
            item.role = role;
            // Box positions are relative to the band: x from the left margin and y from the band's
            // top.
            item.rect = QRectF(Left() + box.x, top + box.y, box.w, box.h);
            item.style = box.style;
            if (box.kind == BoxKind::Text) {
                item.text = ResolveText(box.text, [&](const std::string& name) { return Lookup(name, record); });
                item.number = IsNumberReference(box.text);
            } else if (box.kind == BoxKind::Picture) {
                item.picture = box.picture;
                // A named parameter that exists supplies the picture, even when it has none
                // loaded; otherwise the box keeps its own picture.
                if (!box.pictureParameter.empty())
                    if (Parameter* p = report_.ParameterByName(box.pictureParameter))
                        item.picture = p->Picture();
            }
            Current().items.push_back(std::move(item));
        }
    }

    bool IsNumberField(const std::string& name) const
    {
        for (const FieldDef& f : report_.GetTemplate().fields)
            if (f.name == name)
                return f.number;
        return false;
    }

    // A box whose whole text is one reference to a number field or a number or integer parameter.
    bool IsNumberReference(const std::string& text) const
    {
        // The whole text must be one "${name}", with its only closing brace at the end; "${a}
        // ${b}" and "${a}x" do not qualify.
        if (text.size() < 4 || text.compare(0, 2, "${") != 0 || text.back() != '}' ||
            text.find('}') != text.size() - 1)
            return false;
        const std::string name = text.substr(2, text.size() - 3);
        if (name.rfind("field.", 0) == 0)
            return IsNumberField(name.substr(6));
        for (const Parameter& p : report_.Parameters())
            if (p.Name() == name)
                return p.Type() == ParameterType::Number || p.Type() == ParameterType::Integer;
        return false;
    }

    std::string Lookup(const std::string& name, const std::vector<std::string>* record)
    {
        if (IsPageReference(name))
            return std::string(1, kMarkOpen) + name + kMarkClose;
        if (name.rfind("field.", 0) == 0) {
            const auto& records = report_.Records();
            // Boxes outside the grid read fields from the first record. With no records, a field
            // gives an empty text.
            if (!record && !records.empty())
                record = &records.front();
            int f = report_.FieldByName(name.substr(6));
            if (record && f >= 0 && static_cast<std::size_t>(f) < record->size())
                return (*record)[static_cast<std::size_t>(f)];
            return "";
        }
        // Names that match no parameter resolve to an empty text.
        if (Parameter* p = report_.ParameterByName(name))
            return p->DisplayText();
        return "";
    }

    Document& doc_;
    Report& report_;
    int part_;
    PageSetup setup_;
    double width_ = 210, height_ = 297;
    double headerHeight_ = 0, footerHeight_ = 0;
    double y_ = 0;
    bool bodyUsed_ = false;
    int firstPage_ = 0;
};

} // namespace

void Report::LayoutInto(Document& doc, OutputKind kind, int depth, bool newSheet)
{
    // Records are cleared and fetched again on every layout, so only values given during the
    // onFetchRecord call are used. recordOpen_ is closed afterwards, so a record left open takes
    // no later values.
    records_.clear();
    recordOpen_ = false;
    if (onFetchRecord)
        onFetchRecord();
    recordOpen_ = false;

    // The part index is taken before the push, so it matches this part's position in doc.parts.
    const int part = static_cast<int>(doc.parts.size());
    doc.parts.push_back(DocumentPart{Title(), newSheet, depth, EffectivePage()});

    const Template& t = template_;
    // A report with only a page header and footer has no body and so no pages of its own, although
    // its part is still recorded.
    bool hasBody = !t.reportHeader.Empty() || !t.grid.columns.empty() || !t.reportFooter.Empty() || !t.staticPages.empty();
    if (hasBody) {
        Pager pager(doc, *this, part, EffectivePage());
        pager.Start();
        pager.PlaceBand(t.reportHeader, ItemRole::ReportHeader, nullptr);
        pager.PlaceGrid(t.grid, records_);
        pager.PlaceBand(t.reportFooter, ItemRole::ReportFooter, nullptr);
        for (const Band& band : t.staticPages)
            pager.PlaceStaticPage(band);
        pager.Reserve(0); // a body that showed nothing still gives its page
        pager.FinishPageNumbers();
    }

    for (const auto& host : subReports_) {
        if (!host->report)
            continue;
        // Screen output includes every sub-report, spreadsheet output only those with sheetSwitch,
        // and any other kind only those marked printable. Sub-reports are laid out after the whole
        // parent.
        bool include = kind == OutputKind::Screen ? true
                       : kind == OutputKind::Spreadsheet ? host->sheetSwitch
                                                         : host->printable;
        if (include)
            host->report->LayoutInto(doc, kind, depth + 1, host->newSheet);
    }
}

bool ReadingOrder(const PageItem* a, const PageItem* b)
{
    // Tops are compared after rounding to whole millimetres, so items 0.3 mm apart fall in one row
    // and are then ordered by their left edge.
    long ta = std::lround(a->rect.top()), tb = std::lround(b->rect.top());
    if (ta != tb)
        return ta < tb;
    return a->rect.left() < b->rect.left();
}

std::string Page::Text() const
{
    std::vector<const PageItem*> texts;
    for (const PageItem& item : items)
        if (item.kind == BoxKind::Text && !item.text.empty())
            texts.push_back(&item);
    std::stable_sort(texts.begin(), texts.end(), ReadingOrder);
    std::string out;
    double lineTop = -1e9;
    bool firstInLine = true;
    for (const PageItem* item : texts) {
        // A new output line starts when an item's top is more than 1 mm from the top of the line's
        // first item. Items within that distance are joined with single spaces.
        if (std::abs(item->rect.top() - lineTop) > 1.0) {
            if (!out.empty())
                out += '\n';
            lineTop = item->rect.top();
            firstInLine = true;
        }
        if (!firstInLine)
            out += ' ';
        out += item->text;
        firstInLine = false;
    }
    return out;
}

} // namespace report

#pragma once
// The shared texts of a workbook: the table its text cells name by number. The texts lie end to end
// in one buffer, so a table of many short or empty texts costs a few bytes a text, not a string
// object each.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::spreadsheet {

class SharedTexts {
public:
    // Raises platform::Exception (with the cause only) when the texts together would pass 4 GB.
    void Add(std::string_view text);
    std::size_t Count() const { return starts_.empty() ? 0 : starts_.size() - 1; }  // none once moved from
    // index below Count().
    std::string_view At(std::size_t index) const
    {
        return std::string_view(characters_.data() + starts_[index], starts_[index + 1] - starts_[index]);
    }

private:
    std::string characters_;
    std::vector<std::uint32_t> starts_{0};  // of each text in characters_, then the end of the last
};

} // namespace platform::spreadsheet

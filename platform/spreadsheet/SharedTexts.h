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
    std::size_t Count() const { return ends_.size(); }
    // index below Count().
    std::string_view At(std::size_t index) const;

private:
    std::string characters_;
    std::vector<std::uint32_t> ends_;  // of each text in characters_
};

} // namespace platform::spreadsheet

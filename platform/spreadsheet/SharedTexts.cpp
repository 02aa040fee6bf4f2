#include "platform/spreadsheet/SharedTexts.h"

#include "platform/base/Exception.h"

#include <limits>

namespace platform::spreadsheet {

void SharedTexts::Add(std::string_view text)
{
    if (text.size() > std::numeric_limits<std::uint32_t>::max() - characters_.size())
        throw Exception("its shared texts are too long.");
    characters_.append(text);
    ends_.push_back(static_cast<std::uint32_t>(characters_.size()));
}

std::string_view SharedTexts::At(std::size_t index) const
{
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(characters_).substr(begin, ends_[index] - begin);
}

} // namespace platform::spreadsheet

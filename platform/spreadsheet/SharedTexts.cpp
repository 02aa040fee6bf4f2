#include "platform/spreadsheet/SharedTexts.h"

#include "platform/base/Exception.h"

#include <limits>

namespace platform::spreadsheet {

void SharedTexts::Add(std::string_view text)
{
    if (text.size() > std::numeric_limits<std::uint32_t>::max() - characters_.size())
        throw Exception("its shared texts are too long.");
    characters_.append(text);
    starts_.push_back(static_cast<std::uint32_t>(characters_.size()));
}

} // namespace platform::spreadsheet

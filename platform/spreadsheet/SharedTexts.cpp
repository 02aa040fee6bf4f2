/*
 * Appends each text to one buffer and records where it ends, refusing a text whose end would not
 * fit a 32-bit offset.
 */
#include "platform/spreadsheet/SharedTexts.h"

#include "platform/base/Exception.h"

#include <limits>

namespace platform::spreadsheet {

void SharedTexts::Add(std::string_view text)
{
    if (text.size() > std::numeric_limits<std::uint32_t>::max() - characters_.size())
        throw Exception(UserText("工作簿的共享文字过长。"));
    characters_.append(text);
    starts_.push_back(static_cast<std::uint32_t>(characters_.size()));
}

} // namespace platform::spreadsheet

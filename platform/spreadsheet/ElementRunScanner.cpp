/*
 * Picks the earlier of two optional faults, builds the bad-reference fault, and instantiates the
 * scanner over memory text.
 */
#include "platform/spreadsheet/ElementRunScannerImpl.h"

namespace platform::spreadsheet {

std::optional<PartFault> FirstFault(std::optional<PartFault> one, std::optional<PartFault> other)
{
    if (!one) return other;
    // A strict comparison keeps `one` when both lie at the same byte.
    if (other && other->at < one->at) return other;
    return one;
}

PartFault BadReferenceFault(std::uint64_t at)
{
    return {at, [](std::uint64_t byte) {
                return UserText("第%1字节的字符引用所指的不是 XML 允许的字符").Arg(static_cast<long long>(byte));
            }};
}

template class BasicElementRunScanner<MemoryText>;

} // namespace platform::spreadsheet

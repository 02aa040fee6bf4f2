/*
 * Chooses which block widths byte scans may use: SSE2 builds always allow 16 bytes, and allow 32
 * only with AVX2.
 */
#include "platform/base/ByteScan.h"

namespace platform {

bool CanScan(ScanWidth width)
{
#if defined(__SSE2__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return width == ScanWidth::Bytes16 || avx2;
#else
    // Builds without SSE2 use plain-array blocks, which work at either width.
    return true;
#endif
}

ScanWidth WidestScan()
{
    return CanScan(ScanWidth::Bytes32) ? ScanWidth::Bytes32 : ScanWidth::Bytes16;
}

} // namespace platform

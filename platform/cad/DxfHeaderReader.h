#pragma once
// The HEADER section of a drawing: the variables the library draws by (version and code page of
// its texts, units, linetype and dimension scales).
#include "platform/cad/DxfSectionReading.h"

#include <string>

namespace cadimage {

class HeaderReader {
public:
    explicit HeaderReader(SectionReading& reading) : reading_(reading) {}

    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int value);
    void SetDouble(const std::string& key, double value);

private:
    SectionReading& reading_;
};

} // namespace cadimage

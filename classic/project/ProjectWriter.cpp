#include "classic/project/ProjectWriter.h"

#include "platform/base/Encoding.h"

namespace classic {

void ProjectWriter::BeginItem(int number)
{
    if (collector_)
        collector_->BeginItem(number);
}

void ProjectWriter::Text(const char* field, std::string_view utf8, TextRole role)
{
    if (!collector_) {
        Cp936Text(platform::Utf8ToCp936(utf8));
    } else if (role == TextRole::Field) {
        collector_->Note(field, utf8);
    } else {
        collector_->NoteCopy(field, utf8);
    }
}

} // namespace classic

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
    const std::string bytes = platform::Utf8ToCp936(utf8);
    if (collector_) {
        if (role == TextRole::Field)
            collector_->Note(field, utf8, bytes);
        else
            collector_->NoteCopy(field, utf8, bytes);
    }
    Cp936Text(bytes);
}

} // namespace classic

/*
 * Sends each text either to the written bytes or, when a collector is set, to the collector as a
 * field or a copy, never both.
 */
#include "classic/project/ProjectWriter.h"

namespace classic {

void ProjectWriter::BeginItem(int number)
{
    if (collector_)
        collector_->BeginItem(number);
}

void ProjectWriter::Text(const char* field, std::string_view utf8, TextRole role)
{
    if (!collector_) {
        ClassicWriter::Text(utf8);
    } else if (role == TextRole::Field) {
        collector_->Note(field, utf8);
    } else {
        collector_->NoteCopy(field, utf8);
    }
}

} // namespace classic

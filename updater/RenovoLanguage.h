#pragma once
// Renovo's language: the one the calling program last chose, read from "lib/lg/" of the program
// folder; Qt's own texts (the buttons of its questions) follow it.
#include <string>

namespace renovo {

void SetUpLanguage(const std::string& programFolder);

} // namespace renovo

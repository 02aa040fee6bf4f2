#pragma once
#include <string>

// The path as it is when it already ends with the extension (byte for byte, letter case counts),
// else the path with the extension appended: "a.QNZ" gets ".qnz" all the same.
std::string EnsureFileExtension(const std::string& path, const std::string& extension);

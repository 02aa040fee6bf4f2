/*
 * Appends an extension to a path unless the path already ends with it.
 */
#include "current/EnsureFileExtension.h"

std::string EnsureFileExtension(const std::string& path, const std::string& extension)
{
    if (path.size() >= extension.size() && path.compare(path.size() - extension.size(), extension.size(), extension) == 0)
        return path;
    return path + extension;
}

#pragma once
// Paths: the program folder, the design's relative names, case-insensitive resolution.
//
// Folder texts end with '/', as the original's folder texts ended with its separator, so
// ProgramFolder() + "lib/lg/" is a folder and ProgramFolder() + "Kestrane.base.para" a file.
#include <string>
#include <string_view>

namespace platform {

// The folder of the running executable (from /proc/self/exe), ending with '/'.
std::string ProgramFolder();
// The running program's file: ProgramFolder() followed by the executable's own name.
std::string ProgramExecutable();
// Tests and tools point the program folder elsewhere; an empty text returns to the executable's.
void SetProgramFolder(std::string folder);

// A relative name as the design writes it ("lib\lg\") with '/' separators.
std::string DesignPath(std::string_view name);
// ProgramFolder() + DesignPath(name), resolved case-insensitively against what is on disk.
std::string ProgramFile(std::string_view name);

// The existing path that matches `path` when letter case is ignored, component by component;
// the path itself when it exists as written or nothing matches.
std::string ResolveCaseInsensitive(const std::string& path);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
bool ForceDirectories(const std::string& path);
bool DeleteFile(const std::string& path);

std::string ExtractFilePath(std::string_view path);   // folder with trailing '/', or ""
std::string ExtractFileName(std::string_view path);
std::string ExtractFileExt(std::string_view path);    // ".qnz" or ""
std::string ChangeFileExt(std::string_view path, std::string_view ext);
std::string IncludeTrailingSlash(std::string_view folder);

} // namespace platform

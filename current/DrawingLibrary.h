#pragma once
// The file side of copying library drawings: the search of a folder tree, the list of further
// drawing folders "lib/dwg.lst", and a project name made safe for use as one folder name.
#include <string>
#include <vector>

// The full path of the first file named exactly `name` (letter case counts) in `folder` or any
// folder below it, in the order the file system lists entries; the empty text when there is none.
// A folder reached twice (a symbolic link back up the tree) is searched once.
std::string FindFileInTree(const std::string& folder, const std::string& name);

// The first hit of FindFileInTree among the folders, in their order; empty when there is none.
std::string FindFileInFolders(const std::vector<std::string>& folders, const std::string& name);

// Whether the drawing-folder list can hold the folder so that it reads back the same: one line of
// characters that code page 936 has. Another would come back as another folder ("?" for each
// character the code page lacks) and be lost.
bool DrawingFolderListCanHold(const std::string& folder);

// The folders listed in a drawing-folder list, one per line (CP936); none when the file is missing.
std::vector<std::string> ReadDrawingFolderList(const std::string& listPath);
// Writes the list whole, lines ended by CR LF; false when it could not be written.
bool WriteDrawingFolderList(const std::string& listPath, const std::vector<std::string>& folders);

// The name as one folder name: path separators and characters no folder name should hold become
// "_", blanks at the ends go; a name of dots alone ("." or "..") gives the empty text.
std::string SafeFolderName(const std::string& name);


#pragma once
// Recovery copies of a project file: "<file>.<run stamp>.~tmp" beside it, one per run that applied
// changes to the project. A run that ended without saving (a crash, a killed process) leaves its
// copy behind; opening the file again offers the newest copy that still holds unsaved work.
#include <string>
#include <vector>

namespace project {

std::string RecoveryCopyName(const std::string& projectFile, const std::string& runStamp);

// The copies worth offering when the project file is opened, newest first (this run's first among
// equal times): those of this run and of earlier ones alike. Only a copy that holds exactly the
// project file's bytes is left out, having nothing to recover. Times decide the order alone, never
// whether a copy is offered: a folder copied, synced or restored from a backup carries arbitrary
// times, and a save in the same second as the copy gives equal ones.
std::vector<std::string> RecoveryCopiesToOffer(const std::string& projectFile, const std::string& runStamp);

// Deletes a file, trying a few times while deleting fails; true when it is gone.
bool DeleteWithRetries(const std::string& path, int tries = 4);

} // namespace project

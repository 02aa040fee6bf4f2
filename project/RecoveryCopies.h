#pragma once
// Recovery copies of a project file: "<file>.<run stamp>.~tmp" beside it, one per run that applied
// changes to the project. A run that ended without saving (a crash, a killed process) leaves its
// copy behind; opening the file again offers the newest copy that still holds unsaved work.
#include <string>
#include <vector>

namespace project {

std::string RecoveryCopyName(const std::string& projectFile, const std::string& runStamp);

// The copies worth offering when the project file is opened, newest first (this run's first among
// equal times). This run's copy is always among them. An earlier run's copy is offered only when it
// was written no earlier than the project file (equal times count, a save in the same second as the
// copy being no later save) and holds other bytes than the file: an older copy predates a save, and
// restoring it would throw that save away. The project file is read only when such a copy exists,
// so an open without copies reads the file once, for the open itself.
std::vector<std::string> RecoveryCopiesToOffer(const std::string& projectFile, const std::string& runStamp);

// Deletes a file, trying a few times while deleting fails; true when it is gone.
bool DeleteWithRetries(const std::string& path, int tries = 4);

} // namespace project

/*
 * Holds one process-wide pointer to an installed host. CurrentSelectionHost answers from it, or
 * from a built-in default that answers air-conditioning and no workbench. A ScopedSelectionHost
 * installs itself when built and puts the previous pointer back when it ends, so nested scopes
 * must end in reverse order.
 */
#include "selection/SelectionHost.h"

namespace selection {

namespace {

class DefaultHost final : public SelectionHost {
public:
    int ProductLine() const override { return ProductLineAirConditioning; }
    bool WorkbenchExists() const override { return false; }
};

const DefaultHost defaultHost;
const SelectionHost* installed = nullptr;

} // namespace

const SelectionHost& CurrentSelectionHost()
{
    return installed ? *installed : defaultHost;
}

const SelectionHost* InstallSelectionHost(const SelectionHost* host)
{
    const SelectionHost* previous = installed;
    installed = host;
    return previous;
}

// previous_ is declared last, so the host installs itself only after its two answers are set.
ScopedSelectionHost::ScopedSelectionHost(int line, bool workbench)
    : productLine(line), workbenchExists(workbench), previous_(InstallSelectionHost(this))
{
}

ScopedSelectionHost::~ScopedSelectionHost()
{
    InstallSelectionHost(previous_);
}

} // namespace selection

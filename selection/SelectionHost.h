#pragma once
// What the selection engine asks of the program around it: the product line the user chose at
// start-up, and whether the selection workbench exists yet. The engine links no window code, so
// the program installs its own answers here; until it does, the answers are those of a program
// whose splash has chosen air-conditioning fans and whose workbench was never opened.

namespace selection {

// Product lines of the splash window.
inline constexpr int ProductLineAirConditioning = 0;
inline constexpr int ProductLineEngineering = 1;

class SelectionHost {
public:
    virtual ~SelectionHost() = default;
    virtual int ProductLine() const = 0;
    virtual bool WorkbenchExists() const = 0;
};

// The host the engine asks; never null.
const SelectionHost& CurrentSelectionHost();
// Installs a host that must outlive its use (null restores the default); returns the previous one.
const SelectionHost* InstallSelectionHost(const SelectionHost* host);

// A host with plain values, for the program's start-up and for tests. While it lives it is the
// installed host; the previous one comes back when it ends.
class ScopedSelectionHost final : public SelectionHost {
public:
    explicit ScopedSelectionHost(int productLine = ProductLineAirConditioning, bool workbenchExists = false);
    ~ScopedSelectionHost() override;
    ScopedSelectionHost(const ScopedSelectionHost&) = delete;
    ScopedSelectionHost& operator=(const ScopedSelectionHost&) = delete;

    int ProductLine() const override { return productLine; }
    bool WorkbenchExists() const override { return workbenchExists; }

    int productLine;
    bool workbenchExists;

private:
    const SelectionHost* previous_;
};

} // namespace selection

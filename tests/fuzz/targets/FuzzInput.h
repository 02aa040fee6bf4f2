#pragma once
// What the readers' fuzz targets share. Each reader takes a file by its path, as the programs give
// it, so an input is written to a file of this process's scratch folder first. The programs' folder,
// settings store and dialogs are the scratch folder's and a scripted backend's, so that nothing of
// the user's is read or shown and a run of millions of inputs keeps no transcript.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Sets up what every target needs; call it first in LLVMFuzzerInitialize.
void StartTarget();
// Also starts a QGuiApplication on the offscreen platform, for targets that paint or lay out text.
void StartGuiApplication();

// The scratch folder of this process (ending with '/'), removed at its end.
const std::string& Folder();
// Writes the input as a file of that name in the scratch folder and returns its path.
std::string WriteInput(const std::uint8_t* data, std::size_t size, std::string_view name);
std::string WriteInput(std::string_view bytes, std::string_view name);

// Forgets the messages the dialogs were asked to show; call it after every input.
void ForgetShownMessages();

// Ends the run as a crash that libFuzzer reports with its input: a broken promise of the reader
// that no sanitizer sees (a file the program wrote that it cannot read back).
[[noreturn]] void Fail(std::string_view what);

// The sample data the targets that need a catalogue load, kept with the seeds of the catalogue
// targets: Norvo4's thirteen files and Norvo's catalogue path ("Kestrane.par").
std::string Norvo4CatalogueFolder();
std::string NorvoCataloguePath();

} // namespace fuzz

// Other programs draw an axial chart through Norvo: the staged executable must carry the entry
// point in its dynamic symbol table under its plain name, defined and callable, and keep the rest
// of the program private. Read from the ELF file itself, so no outside tool is needed.
#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct DynamicSymbol {
    unsigned char binding = 0;
    unsigned char type = 0;
    bool defined = false;
};

template <class T>
T ReadAt(const std::vector<char>& image, std::size_t offset)
{
    T value{};
    if (offset > image.size() || image.size() - offset < sizeof(T))
        throw std::runtime_error("ELF file cut short");
    std::memcpy(&value, image.data() + offset, sizeof(T));
    return value;
}

// The dynamic symbols of a 64-bit ELF file, by name.
std::map<std::string, DynamicSymbol> DynamicSymbols(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto header = ReadAt<Elf64_Ehdr>(image, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error("not a 64-bit ELF file");
    std::vector<Elf64_Shdr> sections;
    for (unsigned i = 0; i < header.e_shnum; ++i)
        sections.push_back(ReadAt<Elf64_Shdr>(image, header.e_shoff + std::size_t{i} * header.e_shentsize));
    std::map<std::string, DynamicSymbol> symbols;
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_type != SHT_DYNSYM || section.sh_link >= sections.size() || section.sh_entsize == 0)
            continue;
        const Elf64_Shdr& names = sections[section.sh_link];
        for (std::size_t at = 0; at + section.sh_entsize <= section.sh_size; at += section.sh_entsize) {
            const auto symbol = ReadAt<Elf64_Sym>(image, section.sh_offset + at);
            if (symbol.st_name >= names.sh_size)
                throw std::runtime_error("symbol name outside its table");
            const char* name = image.data() + names.sh_offset + symbol.st_name;
            symbols[std::string(name, strnlen(name, names.sh_size - symbol.st_name))] = {
                static_cast<unsigned char>(ELF64_ST_BIND(symbol.st_info)),
                static_cast<unsigned char>(ELF64_ST_TYPE(symbol.st_info)), symbol.st_shndx != SHN_UNDEF};
        }
    }
    return symbols;
}

TEST(NorvoExports, AxialChartEntryPointUnderItsPlainNameAndNothingOfItsOwnBesides)
{
    const fs::path norvo = fs::path(NORVO_CLASSIC_DIR) / "Norvo";
    ASSERT_TRUE(fs::exists(norvo)) << norvo;
    const auto symbols = DynamicSymbols(norvo);

    const auto entry = symbols.find("AxialDrawToFile");
    ASSERT_NE(entry, symbols.end()) << "not in the dynamic symbol table";
    EXPECT_TRUE(entry->second.defined);
    EXPECT_EQ(entry->second.binding, STB_GLOBAL);
    EXPECT_EQ(entry->second.type, STT_FUNC);

    // Names of the program's own code stay private: no engine or window class is exported.
    for (const auto& [name, symbol] : symbols) {
        if (symbol.defined && symbol.type == STT_FUNC) {
            EXPECT_EQ(name.find("classic"), std::string::npos) << name;
        }
    }
}

} // namespace

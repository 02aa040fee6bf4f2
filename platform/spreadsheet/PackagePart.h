#pragma once
// One part of an open .xlsx package, read as UTF-8 text a piece at a time as it is inflated, so that
// a reader holds what it keeps of a part rather than the part. The part's encoding is told from its
// first bytes (XmlEncoding). Every failure is a refusal of the workbook: a part protected by a
// password, larger than its bound by what the package states or by what it inflates to, or damaged
// in the package. Bytes that are not in the part's encoding (when it is read as UTF-8) and NUL
// characters, which the parser takes for the end of the text, are faults of the text (TextFault):
// the text goes on, each such byte replaced, for its reader to refuse the part at the first fault.
#include "platform/base/UserText.h"
#include "platform/spreadsheet/ElementRunScanner.h"
#include "platform/spreadsheet/XmlEncoding.h"

#include <zip.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace platform::spreadsheet {

// What one of libzip's error codes (ZIP_ER_*) says of the package, in the program's language: the
// library's own texts are English whatever the program speaks.
UserText ZipFault(int code);

// Why a part is not read: the part "<part>" is damaged (<fault>).
UserText DamagedPartCause(const std::string& part, UserText fault);

class PackagePartReader : public XmlTextFeed {
public:
    // The part `name` at `index` of `zip`, the package of the workbook `path`, which may hold at
    // most `maxBytes` bytes; `tooLarge` says why it is refused when it holds more (by default, that
    // the part is too large). Raises WorkbookError.
    PackagePartReader(zip_t* zip, zip_uint64_t index, std::string path, std::string name, std::uint64_t maxBytes,
                      std::optional<UserText> tooLarge = {});
    PackagePartReader(const PackagePartReader&) = delete;
    PackagePartReader& operator=(const PackagePartReader&) = delete;

    // Raises WorkbookError when the part cannot be read or holds more than its bound; the end comes
    // once the package found the part whole.
    bool Append(std::string& text) override;
    std::optional<PartFault> TextFault() const override { return textFault_; }
    // A part in another encoding than UTF-8 is read again from its start to tell, as a refusal is
    // rare: the text keeps no trace of the bytes each character came from.
    std::uint64_t PartByte(std::uint64_t textByte) override;
    // The part is read again, as rarely as a guessed run of it is not taken by the parser.
    bool ReadsAgain() const override { return true; }
    // Raises WorkbookError when the part cannot be read again, or reads shorter than before.
    void TextAgain(std::uint64_t from, std::span<char> into) override;
    // What the package states the part holds (0 when it states nothing).
    std::uint64_t StatedBytes() const { return statedBytes_; }
    [[noreturn]] void RefuseAsTooLarge() const;

private:
    struct Close {
        void operator()(zip_file_t* file) const { zip_fclose(file); }
    };
    // The bytes read in one piece: as zip_fread gives them.
    static constexpr std::size_t PieceBytes = 64 << 10;
    static_assert(PieceBytes * XmlTextDecoder::MostGrowth + 16 <= MostAppended);

    // Fills `buffer_` as far as the part goes; the count of bytes read.
    std::size_t ReadPiece();
    // Reads the part again from its start, handing its text to `take` a piece at a time as Append
    // gave it (NUL characters replaced), until `take` returns false or the part ends. False when the
    // part cannot be read again.
    bool ReadTextAgain(const std::function<bool(std::string_view piece)>& take);
    void CloseChecked();
    [[noreturn]] void RefuseAsUnreadable(int zipError) const;
    // The part's bytes are no UTF-8 where its encoding says they are.
    PartFault NotUtf8Fault() const;
    // Replaces the NUL characters of the text from `from` on, noting the first.
    void ReplaceNuls(std::string& text, std::size_t from);

    zip_t* zip_;
    zip_uint64_t index_;
    std::string path_;
    std::string name_;
    std::uint64_t maxBytes_;
    std::optional<UserText> tooLarge_;
    std::uint64_t statedBytes_ = 0;
    std::uint64_t readBytes_ = 0;
    std::unique_ptr<zip_file_t, Close> file_;
    std::optional<XmlTextDecoder> decoder_;  // from the first piece on
    std::string declaredEncoding_;           // when the part is OtherAsUtf8
    std::uint64_t textBytes_ = 0;            // appended before the last piece
    std::optional<PartFault> textFault_;
    bool ended_ = false;
    std::array<char, PieceBytes> buffer_;
};

} // namespace platform::spreadsheet

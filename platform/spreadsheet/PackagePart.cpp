/*
 * Inflates one package part in fixed pieces and hands it on as UTF-8 text. Append reads a piece
 * through ReadPiece, detects the encoding from the first piece and decodes each piece with
 * decoder_. Every refusal is a thrown WorkbookError naming the workbook. The constructor raises it
 * for a stated size over the bound, for encryption, or for an entry that will not open; ReadPiece
 * and CloseChecked raise it for what inflating finds. Faults of the text are only noted in
 * textFault_, with NULs replaced by spaces so the text goes on. PartByte and TextAgain reopen the
 * entry and decode it again in the same pieces, to map a text offset to part bytes or to recover a
 * span of text.
 */
#include "platform/spreadsheet/PackagePart.h"

#include "platform/spreadsheet/Workbook.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::spreadsheet {

// Codes that share one cause fall through to the same text: the zlib and compressed-data codes,
// the encryption and password codes, and read, seek and tell.
UserText ZipFault(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP: return UserText("找不到压缩包的目录，文件可能不完整");
    case ZIP_ER_INCONS: return UserText("压缩包的目录与内容不一致");
    case ZIP_ER_EOF: return UserText("文件意外结束");
    case ZIP_ER_CRC: return UserText("校验和不符");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA: return UserText("压缩数据有误");
    case ZIP_ER_EXISTS: return UserText("压缩包中有同名的部件");
    case ZIP_ER_MULTIDISK: return UserText("压缩包分为多卷");
    case ZIP_ER_COMPNOTSUPP: return UserText("压缩方式无法读取");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return UserText("部件已加密");
    case ZIP_ER_NOENT: return UserText("文件不存在");
    case ZIP_ER_OPEN: return UserText("系统拒绝打开");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL: return UserText("读取出错");
    case ZIP_ER_MEMORY: return UserText("内存不足");
    // What reading a package does not meet; said all the same, rather than by number.
    case ZIP_ER_OK: return UserText("压缩库未说明原因");
    case ZIP_ER_RENAME: return UserText("无法重命名临时文件");
    case ZIP_ER_CLOSE: return UserText("无法关闭压缩包");
    case ZIP_ER_WRITE: return UserText("写入出错");
    case ZIP_ER_ZIPCLOSED: return UserText("压缩包已关闭");
    case ZIP_ER_TMPOPEN: return UserText("无法创建临时文件");
    case ZIP_ER_CHANGED: return UserText("部件已被改动");
    case ZIP_ER_INVAL: return UserText("参数无效");
    case ZIP_ER_INTERNAL: return UserText("压缩库内部出错");
    case ZIP_ER_REMOVE: return UserText("无法删除文件");
    case ZIP_ER_DELETED: return UserText("部件已被删除");
    case ZIP_ER_RDONLY: return UserText("压缩包只读");
    case ZIP_ER_OPNOTSUPP: return UserText("压缩库不支持此操作");
    case ZIP_ER_INUSE: return UserText("资源仍在使用");
    case ZIP_ER_CANCELLED: return UserText("操作已取消");
    default: return UserText("压缩库错误%1").Arg(static_cast<long long>(code));
    }
}

UserText DamagedPartCause(const std::string& part, UserText fault)
{
    return UserText("部件“%1”已损坏（%2）。").Arg(part).Arg(std::move(fault));
}

PackagePartReader::PackagePartReader(zip_t* zip, zip_uint64_t index, std::string path, std::string name,
                                     std::uint64_t maxBytes, std::optional<UserText> tooLarge)
    : zip_(zip), index_(index), path_(std::move(path)), name_(std::move(name)), maxBytes_(maxBytes), tooLarge_(std::move(tooLarge))
{
    // Stated size and encryption are checked before any byte is inflated; if the entry cannot be
    // stat'ed these checks are skipped and opening it decides.
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, index, 0, &st) == 0) {
        if (st.valid & ZIP_STAT_SIZE) statedBytes_ = st.size;
        if (statedBytes_ > maxBytes_) RefuseAsTooLarge();
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw WorkbookError(path_, UserText("文件受密码保护。"));
    }
    file_.reset(zip_fopen_index(zip, index, 0));
    // A failed open leaves its cause on the archive rather than on a file handle, so the code is
    // taken from zip_get_error.
    if (!file_) RefuseAsUnreadable(zip_error_code_zip(zip_get_error(zip)));
}

void PackagePartReader::RefuseAsTooLarge() const
{
    throw WorkbookError(path_, tooLarge_ ? *tooLarge_ : UserText("部件“%1”过大。").Arg(name_));
}

void PackagePartReader::RefuseAsUnreadable(int zipError) const
{
    throw WorkbookError(path_, UserText("无法读取部件“%1”（%2），文件已损坏。").Arg(name_).Arg(ZipFault(zipError)));
}

PartFault PackagePartReader::NotUtf8Fault() const
{
    // Counted in the part's bytes already, which are its text's.
    const std::uint64_t at = decoder_->NotUtf8At();
    if (decoder_->Encoding() == XmlEncoding::OtherAsUtf8)
        return {at, [encoding = declaredEncoding_](std::uint64_t) { return UserText("编码“%1”无法读取").Arg(encoding); }};
    return {at, [](std::uint64_t byte) {
                return UserText("部件的编码为 UTF-8，但自第%1字节起不是 UTF-8 字符").Arg(static_cast<long long>(byte));
            }};
}

void PackagePartReader::ReplaceNuls(std::string& text, std::size_t from)
{
    // pieceStart is where this piece's text begins in `text`, so at - pieceStart plus textBytes_
    // (the text of earlier pieces) is the offset in the whole part's text: with textBytes_ 65536
    // and a NUL 10 bytes past pieceStart, partAt is 65546.
    const std::size_t pieceStart = from;
    while (void* nul = std::memchr(text.data() + from, 0, text.size() - from)) {
        const auto at = static_cast<std::size_t>(static_cast<char*>(nul) - text.data());
        const std::uint64_t partAt = textBytes_ + (at - pieceStart);
        // A fault already noted is kept unless this NUL lies before it.
        if (!textFault_ || partAt < textFault_->at)
            textFault_ = PartFault{partAt, [](std::uint64_t byte) {
                                       return UserText("第%1字节有 NUL 字符，XML 文字中不应有").Arg(static_cast<long long>(byte));
                                   }};
        // The parser would take a NUL for the end of the text; a space keeps the length, so every
        // later offset stays as it was.
        text[at] = ' ';
        from = at + 1;
    }
}

namespace {

// How many bytes of a part in `encoding` hold the character whose UTF-8 form is `utf8Bytes` long:
// a UTF-16 unit, or two for a character past U+FFFF; four in UTF-32; one in ISO-8859-1. A unit that
// is no character reads as U+FFFD, and stands for its own bytes all the same.
std::uint64_t PartBytesOfCharacter(XmlEncoding encoding, std::size_t utf8Bytes)
{
    switch (encoding) {
    case XmlEncoding::Utf16LE:
    case XmlEncoding::Utf16BE: return utf8Bytes == 4 ? 4 : 2;
    case XmlEncoding::Utf32LE:
    case XmlEncoding::Utf32BE: return 4;
    case XmlEncoding::Latin1: return 1;
    default: return utf8Bytes;
    }
}

std::size_t Utf8BytesOf(unsigned char lead)
{
    // The length is read from the lead byte: 0xE4 gives 3 and 0xF0 gives 4; a continuation byte
    // counts as 1.
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

} // namespace

bool PackagePartReader::ReadTextAgain(const std::function<bool(std::string_view piece)>& take)
{
    if (!decoder_) return false;
    // A second handle on the same entry with its own decoder, so the position in file_ and the
    // state of decoder_ are left untouched.
    const std::unique_ptr<zip_file_t, Close> file(zip_fopen_index(zip_, index_, 0));
    if (!file) return false;
    XmlTextDecoder decoder(decoder_->Encoding());
    std::string text;
    std::vector<char> piece(PieceBytes);
    for (bool ended = false; !ended;) {
        // In pieces as Append read them.
        std::size_t got = 0;
        // The piece is filled fully as ReadPiece fills it, since zip_fread may return less than
        // asked; equal pieces give back the text pieces Append gave.
        while (got < piece.size()) {
            const zip_int64_t n = zip_fread(file.get(), piece.data() + got, piece.size() - got);
            if (n < 0) return false;
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        ended = got < piece.size();
        text.clear();
        decoder.Decode(std::string_view(piece.data(), got), text);
        if (ended) decoder.Finish(text);
        std::replace(text.begin(), text.end(), '\0', ' ');
        if (!take(text)) return true;
    }
    return true;
}

std::uint64_t PackagePartReader::PartByte(std::uint64_t textByte)
{
    // In these encodings the text is the part's own bytes, so the offsets coincide.
    if (!decoder_ || decoder_->Encoding() == XmlEncoding::Utf8 || decoder_->Encoding() == XmlEncoding::OtherAsUtf8)
        return textByte;
    std::uint64_t textAt = 0, partAt = 0;  // where the text decoded so far ends, and its bytes in the part
    bool found = false;
    const bool read = ReadTextAgain([&](std::string_view text) {
        for (std::size_t i = 0; i < text.size();) {
            if (textAt + i >= textByte) return !(found = true);
            const std::size_t length = Utf8BytesOf(static_cast<unsigned char>(text[i]));
            // In UTF-16, 'a' then 'é' take 1 and 2 UTF-8 bytes but 2 and 2 part bytes, so text
            // byte 3 maps to part byte 4.
            partAt += PartBytesOfCharacter(decoder_->Encoding(), length);
            i += length;
        }
        textAt += text.size();
        return true;
    });
    // If the part cannot be read again before the offset is reached, the text offset is returned
    // as it stands.
    return read || found ? partAt : textByte;
}

void PackagePartReader::TextAgain(std::uint64_t from, std::span<char> into)
{
    const std::uint64_t to = from + into.size();
    std::uint64_t textAt = 0;  // where the pieces given so far end
    const bool read = ReadTextAgain([&](std::string_view piece) {
        // The overlap of this piece with [from, to) is copied: with from 70000, a 100-byte span
        // and pieces of 65536 bytes, the first piece gives nothing and the second gives its bytes
        // 4464 to 4564.
        const std::uint64_t start = std::max(textAt, from), end = std::min(textAt + piece.size(), to);
        if (start < end) std::memcpy(into.data() + (start - from), piece.data() + (start - textAt), end - start);
        textAt += piece.size();
        return textAt < to;
    });
    if (!read) RefuseAsUnreadable(zip_error_code_zip(zip_get_error(zip_)));
    // Text that ends before the span is filled means the part read shorter than the first time.
    if (textAt < to) RefuseAsUnreadable(ZIP_ER_CHANGED);
}

std::size_t PackagePartReader::ReadPiece()
{
    std::size_t got = 0;
    // zip_fread may return fewer bytes than asked before the end, so reads go on until the buffer
    // is full or a read returns 0; a short piece therefore means the part has ended.
    while (got < buffer_.size()) {
        const zip_int64_t n = zip_fread(file_.get(), buffer_.data() + got, buffer_.size() - got);
        if (n < 0) RefuseAsUnreadable(zip_error_code_zip(zip_file_get_error(file_.get())));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    readBytes_ += got;
    // The bound is checked on the bytes actually inflated, whatever size the package stated.
    if (readBytes_ > maxBytes_) RefuseAsTooLarge();
    return got;
}

void PackagePartReader::CloseChecked()
{
    // The handle is released first so the deleter cannot close it a second time; a nonzero result
    // of zip_fclose is itself a libzip error code.
    const int closed = zip_fclose(file_.release());
    if (closed != 0) RefuseAsUnreadable(closed);
}

bool PackagePartReader::Append(std::string& text)
{
    if (ended_) return false;
    const std::size_t got = ReadPiece();
    const std::string_view bytes(buffer_.data(), got);
    if (!decoder_) decoder_.emplace(DetectXmlEncoding(bytes, declaredEncoding_));
    const std::size_t before = text.size();
    bool utf8 = decoder_->Decode(bytes, text);
    if (got < buffer_.size()) {
        // Finish flushes a character cut off at the end; its result is joined with Decode's, so
        // either failure counts.
        utf8 = decoder_->Finish(text) && utf8;
        CloseChecked();
        ended_ = true;
    }
    // Only a first fault is noted here, and it is noted before ReplaceNuls, so an earlier NUL in
    // this piece can still take its place.
    if (!utf8 && !textFault_) textFault_ = NotUtf8Fault();
    ReplaceNuls(text, before);
    textBytes_ += text.size() - before;
    // True while more may come, even if this piece added nothing; false once the part has ended
    // and added no text.
    return text.size() > before || !ended_;
}

} // namespace platform::spreadsheet

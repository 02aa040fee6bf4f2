#include "platform/spreadsheet/PackagePart.h"

#include "platform/spreadsheet/Workbook.h"

namespace platform::spreadsheet {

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
    default: return UserText("压缩库错误%1").Arg(static_cast<long long>(code));
    }
}

UserText DamagedPartCause(const std::string& part, UserText fault)
{
    return UserText("部件“%1”已损坏（%2）。").Arg(part).Arg(std::move(fault));
}

PackagePartReader::PackagePartReader(zip_t* zip, zip_uint64_t index, std::string path, std::string name,
                                     std::uint64_t maxBytes, std::optional<UserText> tooLarge)
    : path_(std::move(path)), name_(std::move(name)), maxBytes_(maxBytes), tooLarge_(std::move(tooLarge))
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, index, 0, &st) == 0) {
        if (st.valid & ZIP_STAT_SIZE) statedBytes_ = st.size;
        if (statedBytes_ > maxBytes_) RefuseAsTooLarge();
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw WorkbookError(path_, UserText("文件受密码保护。"));
    }
    file_.reset(zip_fopen_index(zip, index, 0));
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

void PackagePartReader::RefuseAsNotUtf8() const
{
    if (decoder_->Encoding() == XmlEncoding::OtherAsUtf8)
        throw WorkbookError(path_, DamagedPartCause(name_, UserText("编码“%1”无法读取").Arg(declaredEncoding_)));
    throw WorkbookError(path_, DamagedPartCause(name_, UserText("不是 UTF-8 的字节（部件的编码为 UTF-8），位于第%1字节")
                                                           .Arg(static_cast<long long>(decoder_->NotUtf8At()))));
}

std::size_t PackagePartReader::ReadPiece()
{
    std::size_t got = 0;
    while (got < buffer_.size()) {
        const zip_int64_t n = zip_fread(file_.get(), buffer_.data() + got, buffer_.size() - got);
        if (n < 0) RefuseAsUnreadable(zip_error_code_zip(zip_file_get_error(file_.get())));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    readBytes_ += got;
    if (readBytes_ > maxBytes_) RefuseAsTooLarge();
    return got;
}

void PackagePartReader::CloseChecked()
{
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
        utf8 = decoder_->Finish(text) && utf8;
        CloseChecked();
        ended_ = true;
    }
    if (!utf8) RefuseAsNotUtf8();
    return text.size() > before || !ended_;
}

} // namespace platform::spreadsheet

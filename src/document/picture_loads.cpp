// Pictures coming into the document: the Open command, loads without a dialog,
// dropped files, the clipboard and downloads. Every load decodes first, so a
// picture that cannot be read leaves the document and its history as they were.

#include <filesystem>
#include <new>
#include <optional>

#include "document/document.h"
#include "io/jpeg_density.h"
#include "io/picture_files.h"

namespace bv {

namespace {

bool IsJpegExtension(const std::string& extension) {
    return extension == ".jpg" || extension == ".jpeg";
}

// The extensions LoadImageFile takes; any other file is ignored.
bool IsImageFileExtension(const std::string& path) {
    const std::string extension = LowerCaseExtension(path);
    return IsJpegExtension(extension) || extension == ".bmp" || extension == ".png";
}

std::string FolderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

Result<RasterImage> ReadPicture(const std::string& path) {
    try {
        return LoadPicture(path);
    } catch (const std::bad_alloc&) {
        return Status::Error(kMemoryFailureMessage);
    }
}

}  // namespace

Status Document::AdoptLoadedSource(RasterImage source, std::string fileInfoName) {
    try {
        source_ = std::move(source);
        if (source_.format() != PixelFormat::Bgr24) source_.SetFormat(PixelFormat::Bgr24);
        result_ = source_;
    } catch (const std::bad_alloc&) {
        return Status::Error(kMemoryFailureMessage);
    }
    fileInfoName_ = std::move(fileInfoName);
    history_.EnableUndo();
    NotifyImages(true, true);
    if (Status s = SaveToHistory(kSourceEntry); !s.ok()) return s;
    resultLabel_.clear();
    resultUnrendered_ = true;
    NotifyLabels();
    return SaveToHistory(kResultEntry);
}

Status Document::OpenPicture(const std::string& path) {
    if (Status s = RefuseWhenBusy(); !s.ok()) return s;
    const int dpi =
        IsJpegExtension(LowerCaseExtension(path)) ? ReadJpegDensity(path) : kStartSourceDpi;
    Result<RasterImage> picture = ReadPicture(path);
    if (!picture.ok()) return picture.status();
    sourceDpi_ = dpi;
    openDirectory_ = FolderOf(path);
    openDialogFileName_ = path;
    sourceName_ = FileNameOf(path);
    sourcePath_ = path;
    return AdoptLoadedSource(std::move(picture.value()), sourceName_);
}

Status Document::LoadImageFile(const std::string& path) {
    if (observer_) observer_->CancelRequested();
    if (!IsImageFileExtension(path)) return Status::Ok();
    Result<RasterImage> picture = ReadPicture(path);
    if (!picture.ok()) return picture.status();
    openDialogFileName_ = path;
    return AdoptLoadedSource(std::move(picture.value()), path);
}

Status Document::DropFiles(const std::vector<std::string>& paths) {
    if (paths.empty() || !IsImageFileExtension(paths.front())) return Status::Ok();
    const std::string& path = paths.front();
    Result<RasterImage> picture = ReadPicture(path);
    if (!picture.ok()) return picture.status();
    // The source as it was before the drop can be brought back.
    if (Status s = SaveToHistory(kSourceEntry); !s.ok()) return s;
    if (observer_) observer_->CancelRequested();
    // Named before the entries of the load, so that undo and redo show this name.
    sourceName_ = kUnnamedSourceName;
    openDialogFileName_ = path;
    return AdoptLoadedSource(std::move(picture.value()), sourceName_);
}

Status Document::PastePicture(const RasterImage& picture) {
    if (Status s = RefuseWhenBusy(); !s.ok()) return s;
    if (picture.empty()) return Status::Ok();
    try {
        RasterImage source = picture;
        if (source.format() != PixelFormat::Bgr24) source.SetFormat(PixelFormat::Bgr24);
        const bool sameSize =
            source.width() == result_.width() && source.height() == result_.height();
        // A picture of exactly the result's size leaves the result in place.
        if (!sameSize) result_ = source;
        source_ = std::move(source);
        if (!sameSize) resultUnrendered_ = true;
        NotifyImages(true, !sameSize);
    } catch (const std::bad_alloc&) {
        return Status::Error(kMemoryFailureMessage);
    }
    sourceName_ = kUnnamedSourceName;
    resultLabel_.clear();
    fileInfoName_ = sourceName_;
    NotifyLabels();
    if (Status s = SaveToHistory(kSourceEntry); !s.ok()) return s;
    return SaveToHistory(kResultEntry);
}

Status Document::LoadDownloadedPicture(const std::vector<uint8_t>& body) {
    Result<RasterImage> picture = [&]() -> Result<RasterImage> {
        try {
            return DecodePictureBytes(body);
        } catch (const std::bad_alloc&) {
            return Status::Error(kMemoryFailureMessage);
        }
    }();
    if (!picture.ok()) return picture.status();
    if (observer_) observer_->CancelRequested();
    sourceName_ = kUnnamedSourceName;
    return AdoptLoadedSource(std::move(picture.value()), sourceName_);
}

}  // namespace bv

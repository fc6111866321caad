// The KIO thumbnail plugin: KDE's file manager, and every program that asks
// KIO for previews, gets the thumbnails of screen files, window files and disk
// images drawn in process by the Explorer provider's thumbnail picture, the
// render command's --thumbnail of the same bytes, and none of what
// --thumbnail refuses.
#include <KIO/ThumbnailCreator>
#include <KPluginFactory>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "disk/disk_container.h"
#include "file_picture/thumbnail_picture.h"
#include "picture/window_file.h"

namespace {

// The bytes of the file at `path` that its thumbnail reads
// (ThumbnailReadLimit), or none when it is refused by its first bytes or
// cannot be read.
std::vector<uint8_t> ThumbnailBytes(const QString& path) {
    std::vector<uint8_t> bytes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return bytes;
    bytes.resize(size_t(kThumbnailHeadSize));
    qint64 got = file.read(reinterpret_cast<char*>(bytes.data()), kThumbnailHeadSize);
    if (got <= 0) return {};
    int64_t limit = ThumbnailReadLimit(bytes.data(), int32_t(got));
    if (limit <= 0) return {};
    bytes.resize(size_t(got));
    if (got == kThumbnailHeadSize && limit > got) {
        bytes.resize(size_t(limit));
        qint64 rest = file.read(reinterpret_cast<char*>(bytes.data()) + got, limit - got);
        bytes.resize(size_t(got + std::max<qint64>(rest, 0)));
    }
    return bytes;
}

// Whether the file name of `path` ends in ".EXTENSION", in any case.
bool NamedWith(const QString& path, const char* extension) {
    return QFileInfo(path).suffix().compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

// What --thumbnail refuses by the file's name as well as its bytes, which the
// bytes alone do not tell: a loose file named as a disk image (".dsk") is one
// only with a disk image's signature, and one named as a window file
// (".win") is drawn only when its trailer fits its bytes; neither is drawn as
// a screen instead.
bool RefusedByName(const QString& path, const std::vector<uint8_t>& bytes) {
    if (NamedWith(path, "dsk")) return !IsDiskImageSignature(bytes.data(), bytes.size());
    if (NamedWith(path, "win")) {
        WindowFile window;
        int32_t size = int32_t(std::min(bytes.size(), size_t(kWindowFileReadLimit)));
        return !LoadWindow(bytes.data(), size, &window, QFileInfo(path).size());
    }
    return false;
}

class CpcThumbnailCreator : public KIO::ThumbnailCreator {
    Q_OBJECT
public:
    CpcThumbnailCreator(QObject* parent, const QVariantList& args)
        : KIO::ThumbnailCreator(parent, args) {}

    KIO::ThumbnailResult create(const KIO::ThumbnailRequest& request) override {
        const QString path = request.url().toLocalFile();
        if (path.isEmpty()) return KIO::ThumbnailResult::fail();
        std::vector<uint8_t> bytes = ThumbnailBytes(path);
        if (bytes.empty() || RefusedByName(path, bytes)) return KIO::ThumbnailResult::fail();
        // The longer side as large as the box allows, as --thumbnail SIDE.
        const QSize box = request.targetSize();
        int32_t side =
            std::clamp<int32_t>(std::min(box.width(), box.height()), 1, kMaxThumbnailSide);
        RgbPicture picture;
        if (!MakeFileThumbnail(bytes.data(), bytes.size(), side, &picture))
            return KIO::ThumbnailResult::fail();
        QImage image(picture.pixels.data(), picture.width, picture.height, picture.width * 3,
                     QImage::Format_RGB888);
        return KIO::ThumbnailResult::pass(image.copy());
    }
};

}  // namespace

K_PLUGIN_CLASS_WITH_JSON(CpcThumbnailCreator, "quorvel-thumbnail.json")

#include "cpc_thumbnail_creator.moc"

// The KIO thumbnail plugin: KDE's file manager, and every program that asks
// KIO for previews, gets the thumbnails of screen files, window files,
// overscan pictures, sprite banks and disk images drawn in process from the
// file's path (MakePathThumbnail), with the files beside it, as the render
// command's --thumbnail draws them, and none of what --thumbnail refuses.
#include <KIO/ThumbnailCreator>
#include <KPluginFactory>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <string>

#include "file_picture/thumbnail_picture.h"

namespace {

class CpcThumbnailCreator : public KIO::ThumbnailCreator {
    Q_OBJECT
public:
    CpcThumbnailCreator(QObject* parent, const QVariantList& args)
        : KIO::ThumbnailCreator(parent, args) {}

    KIO::ThumbnailResult create(const KIO::ThumbnailRequest& request) override {
        const QString path = request.url().toLocalFile();
        if (path.isEmpty()) return KIO::ThumbnailResult::fail();
        // The longer side as large as the box allows, as --thumbnail SIDE.
        const QSize box = request.targetSize();
        int32_t side =
            std::clamp<int32_t>(std::min(box.width(), box.height()), 1, kMaxThumbnailSide);
        RgbPicture picture;
        std::string error;
        if (!MakePathThumbnail(QFile::encodeName(path).toStdString(), side, kThumbnailMode,
                               &picture, &error))
            return KIO::ThumbnailResult::fail();
        QImage image(picture.pixels.data(), picture.width, picture.height, picture.width * 3,
                     QImage::Format_RGB888);
        return KIO::ThumbnailResult::pass(image.copy());
    }
};

}  // namespace

K_PLUGIN_CLASS_WITH_JSON(CpcThumbnailCreator, "quorvel-thumbnail.json")

#include "cpc_thumbnail_creator.moc"

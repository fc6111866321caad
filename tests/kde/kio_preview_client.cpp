// Asks KIO for previews as KDE's file manager does (KIO::PreviewJob through
// the thumbnail worker) with only the plugin `quorvel-thumbnail` enabled, and
// compares each preview's pixels with the render command's --thumbnail of the
// same file. Run by kio_thumbnail_test.sh, which sets up the MIME database,
// the plugin folder and the session bus.
//
//   kio_preview_client RENDER_PROGRAM SIDE DRAWN... -- REFUSED...
//
// Every DRAWN file must get the preview that `RENDER_PROGRAM --thumbnail SIDE`
// writes of it; every REFUSED file must get none (the job's failed signal).
#include <KFileItem>
#include <KIO/PreviewJob>
#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <map>

namespace {

// The previews of `paths`, a null image for each file that got none.
std::map<QString, QImage> Previews(const QStringList& paths, int side) {
    KFileItemList items;
    for (const QString& path : paths) items.append(KFileItem(QUrl::fromLocalFile(path)));
    const QStringList plugins{QStringLiteral("quorvel-thumbnail")};
    auto* job = new KIO::PreviewJob(items, QSize(side, side), &plugins);
    job->setScaleType(KIO::PreviewJob::Scaled);
    std::map<QString, QImage> previews;
    QObject::connect(job, &KIO::PreviewJob::gotPreview,
                     [&](const KFileItem& item, const QPixmap& preview) {
                         previews[item.localPath()] = preview.toImage();
                     });
    QObject::connect(job, &KIO::PreviewJob::failed,
                     [&](const KFileItem& item) { previews[item.localPath()] = QImage(); });
    QEventLoop loop;
    QObject::connect(job, &KJob::result, &loop, &QEventLoop::quit);
    loop.exec();
    if (job->error() != 0)
        std::fprintf(stderr, "kio: the preview job failed: %s\n", qPrintable(job->errorString()));
    return previews;
}

// The render command's thumbnail of `path`, or a null image.
QImage CommandThumbnail(const QString& program, const QString& path, int side,
                        const QTemporaryDir& dir) {
    const QString output = dir.filePath(QStringLiteral("expected.png"));
    QFile::remove(output);
    int status = QProcess::execute(
        program, {QStringLiteral("--thumbnail"), QString::number(side), path, output});
    return status == 0 ? QImage(output) : QImage();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int split = args.indexOf(QStringLiteral("--"));
    if (args.size() < 3 || split < 2) {
        std::fprintf(stderr,
                     "usage: kio_preview_client RENDER_PROGRAM SIDE DRAWN... -- REFUSED...\n");
        return 2;
    }
    const QString program = args[0];
    const int side = args[1].toInt();
    const QStringList drawn = args.mid(2, split - 2);
    const QStringList refused = args.mid(split + 1);
    QTemporaryDir dir;
    std::map<QString, QImage> previews = Previews(drawn + refused, side);
    int failures = 0;
    for (const QString& path : drawn) {
        auto found = previews.find(path);
        QImage expected = CommandThumbnail(program, path, side, dir);
        if (expected.isNull()) {
            std::fprintf(stderr, "kio: FAIL: %s --thumbnail made no picture of %s\n",
                         qPrintable(program), qPrintable(path));
            ++failures;
        } else if (found == previews.end() || found->second.isNull()) {
            std::fprintf(stderr, "kio: FAIL: no preview of %s\n", qPrintable(path));
            ++failures;
        } else if (found->second.convertToFormat(QImage::Format_RGB888) !=
                   expected.convertToFormat(QImage::Format_RGB888)) {
            std::fprintf(stderr,
                         "kio: FAIL: the preview of %s (%d x %d) is not the command's (%d x %d)\n",
                         qPrintable(path), found->second.width(), found->second.height(),
                         expected.width(), expected.height());
            found->second.save(path + QStringLiteral(".kio.png"));
            ++failures;
        } else {
            std::printf("kio: the preview of %s is the command's thumbnail, %d x %d\n",
                        qPrintable(path), expected.width(), expected.height());
        }
    }
    for (const QString& path : refused) {
        auto found = previews.find(path);
        if (found != previews.end() && !found->second.isNull()) {
            std::fprintf(stderr, "kio: FAIL: a preview of %s, which gets none\n", qPrintable(path));
            ++failures;
        } else if (found == previews.end()) {
            std::fprintf(stderr, "kio: FAIL: the job told nothing of %s\n", qPrintable(path));
            ++failures;
        } else {
            std::printf("kio: no preview of %s\n", qPrintable(path));
        }
    }
    return failures == 0 ? 0 : 1;
}

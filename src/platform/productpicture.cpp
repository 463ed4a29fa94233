/*
 * Finds product pictures by file name in the picture folder of the current folder, falls back to
 * the stand-by picture, and shows an image scaled into a label.
 */
#include "productpicture.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace ProductPicture {

QString folder()
{
    return QDir::current().filePath(u"picture"_s);
}

QImage load(const QString& name)
{
    QImage image;
    // Only the last path part is kept, so "a/b/x.jpg" loads picture/x.jpg; an empty name gives a
    // null image without reading the disk.
    const QString file = QFileInfo(name).fileName();
    if (file.isEmpty() || !image.load(QDir(folder()).filePath(file)))
        return {};
    return image;
}

QImage loadOrStandBy(const QString& name, bool* found)
{
    QImage image = load(name);
    if (found)
        *found = !image.isNull();
    // The stand-by picture can itself fail to load, and then a null image comes back.
    return image.isNull() ? load(standBy()) : image;
}

void show(QLabel* label, const QImage& image)
{
    if (image.isNull()) {
        label->clear();
        return;
    }
    label->setPixmap(QPixmap::fromImage(image.scaled(
        label->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace ProductPicture

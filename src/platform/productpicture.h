#pragma once

#include <QImage>
#include <QString>

class QLabel;

// The pictures of the product register: files of the "picture" folder under the working
// folder, and its stand-by picture, which stands in for a missing or unreadable file. A stored
// name is looked for in that folder only (any folder part of it is ignored).
namespace ProductPicture {

QString folder();
inline QString standBy() { return QStringLiteral("temp.jpg"); }

// The picture `name`; a null image when it is missing or unreadable.
QImage load(const QString& name);
// The picture `name`, else the stand-by picture (a null image when neither can be read);
// `found` tells whether it was `name`'s own.
QImage loadOrStandBy(const QString& name, bool* found = nullptr);
// Shows `image` scaled into `label`, keeping its shape; a null image empties the label.
void show(QLabel* label, const QImage& image);

} // namespace ProductPicture

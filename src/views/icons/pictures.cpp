#include "views/icons/pictures.h"

#include <QFile>
#include <QString>

// The resource file of a static library must be registered by hand; outside any namespace, as
// the macro requires.
static void InitPictureResources()
{
    Q_INIT_RESOURCE(pictures);
}

namespace pavex {

QImage LoadPicture(int resourceId)
{
    static const bool initialised = (InitPictureResources(), true);
    (void)initialised;
    const QString path = QStringLiteral(":/pictures/%1.xpm").arg(resourceId);
    if (!QFile::exists(path)) {
        return {};
    }
    QImage image(path, "XPM");
    if (image.isNull()) {
        return {};
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace pavex

// CGoResourceBitmap: one image from a file or from the program's resources.
#include "sqldesigner/ui/GoResourceBitmap.h"

#include <QtGui/QPainter>

#include "diagram/GoBitmap.h"

namespace {

struct ResourceFolder {
    const char* type;
    const char* folder;
};

// The resource types the program keeps pictures of, and where.
constexpr ResourceFolder kResourceFolders[] = {
    {"Bitmap", "bitmaps"},
    {"PNG", "png"},
};

}  // namespace

QString CGoResourceBitmap::ResourcePath(long resourceId, const QString& type) {
    const QString wanted = type.isEmpty() ? QStringLiteral("Bitmap") : type;
    for (const ResourceFolder& entry : kResourceFolders) {
        if (wanted.compare(QLatin1String(entry.type), Qt::CaseInsensitive) == 0) {
            return QStringLiteral(":/quillon/%1/%2.png").arg(QLatin1String(entry.folder)).arg(resourceId);
        }
    }
    return QString();
}

bool CGoResourceBitmap::take(QImage image) {
    m_image = std::move(image);
    return !m_image.isNull();
}

bool CGoResourceBitmap::LoadFromPath(const QString& path, bool useEmbeddedColorManagement) {
    m_image = QImage();
    return take(CGoBitmap::CreateBitmapFromPath(path, useEmbeddedColorManagement));
}

bool CGoResourceBitmap::LoadFromResource(long resourceId, const QString& type) {
    m_image = QImage();
    if (resourceId <= 0) {
        return false;
    }
    const QString path = ResourcePath(resourceId, type);
    return take(path.isEmpty() ? QImage() : CGoBitmap::CreateBitmapFromPath(path, true));
}

bool CGoResourceBitmap::LoadFromResourceName(const QString& name, long resourceId, const QString& type) {
    if (resourceId > 0) {
        return LoadFromResource(resourceId, type);
    }
    m_image = QImage();
    const QString folder = ResourcePath(1, type);
    if (name.isEmpty() || folder.isEmpty()) {
        return false;
    }
    // The name takes the number's place in the type's folder.
    const QString path = folder.left(folder.lastIndexOf(QLatin1Char('/')) + 1) + name;
    return take(CGoBitmap::CreateBitmapFromPath(path, true));
}

void CGoResourceBitmap::Draw(QPainter& painter) const {
    if (m_image.isNull()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(0, 0, m_image.width(), m_image.height()), m_image);
    painter.restore();
}

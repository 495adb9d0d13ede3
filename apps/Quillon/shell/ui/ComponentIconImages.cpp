// CComponentIconImages: built-in images from the resources, server icons through CBitmapHelper.
#include "shell/ui/ComponentIconImages.h"

#include <QtCore/QString>

namespace {

QImage resource(const char* folder, std::int32_t resourceId) {
    return QImage(QStringLiteral(":/quillon/%1/%2.png").arg(QLatin1String(folder)).arg(resourceId));
}

}  // namespace

CComponentIconImages::CComponentIconImages() = default;
CComponentIconImages::~CComponentIconImages() = default;

QImage CComponentIconImages::ResourceImage(std::int32_t resourceId, std::int32_t kind) {
    if (kind == CComponentIconMgr::KindBitmap) {
        return resource("bitmaps", resourceId);
    }
    if (kind == CComponentIconMgr::KindIcon) {
        return resource("icons", resourceId);
    }
    return QImage();
}

QImage CComponentIconImages::ResourcePng(std::int32_t resourceId) { return resource("png", resourceId); }

std::int32_t CComponentIconImages::CreateList(std::int32_t stripBitmapId) {
    m_list = std::make_unique<appframe::ImageList>(16, 16);
    m_list->AddStrip(ResourceImage(stripBitmapId, CComponentIconMgr::KindBitmap), MaskColour);
    return m_list->GetImageCount();
}

bool CComponentIconImages::DeleteList() {
    const bool had = m_list != nullptr;
    m_list.reset();
    return had;
}

std::int32_t CComponentIconImages::AddResourceImage(std::int32_t resourceId, std::int32_t kind) {
    if (m_list == nullptr) {
        return -1;
    }
    const QImage image = ResourceImage(resourceId, kind);
    // A bitmap keeps the strip's rule: white is transparent. An icon brings its own mask.
    return kind == CComponentIconMgr::KindBitmap ? m_list->Add(image, MaskColour) : m_list->Add(image);
}

void CComponentIconImages::SetServer(CQNServerConnection* connection) {
    m_loader = connection == nullptr ? nullptr : std::make_unique<CBitmapHelper>(connection);
}

std::int32_t CComponentIconImages::AddServerImage(const kestrel::WideString& base64Image,
                                                  const kestrel::WideString& path) {
    if (m_list == nullptr || m_loader == nullptr) {
        return -1;
    }
    const QImage image = base64Image.getLength() > 0 ? m_loader->CreateBitmapFromBase64String(base64Image)
                                                     : m_loader->CreateBitmapFromPath(path, true);
    return m_list->Add(image);
}

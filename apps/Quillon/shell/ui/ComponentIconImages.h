// CComponentIconImages: the shared 16 x 16 image list of the designer, filled from the program's resources and the servers' icons.
#pragma once

#include <memory>

#include <QtGui/QImage>

#include "shell/ui/BitmapHelper.h"
#include "connection/model/ComponentIconMgr.h"
#include "appframe/ImageList.h"

// The image sink of the icon catalogue on the widgets' side. The built-in images are drawings in
// the program's resources: bitmap 165 (three 16 x 16 images side by side on white, white
// transparent), icon 204 (the default component icon) and the PNGs 204 and 205 (the default
// component node and its red variant, drawn by diagram nodes). UI thread only.
class CComponentIconImages : public iComponentIconImages {
public:
    static constexpr QRgb MaskColour = 0xFFFFFF;

    CComponentIconImages();
    ~CComponentIconImages() override;

    std::int32_t CreateList(std::int32_t stripBitmapId) override;
    bool DeleteList() override;
    std::int32_t AddResourceImage(std::int32_t resourceId, std::int32_t kind) override;
    void SetServer(CQNServerConnection* connection) override;
    std::int32_t AddServerImage(const kestrel::WideString& base64Image, const kestrel::WideString& path) override;

    // The list that list and tree controls show; null before CreateList and after DeleteList.
    const appframe::ImageList* GetImageList() const { return m_list.get(); }
    // The same list for a control that adds the locked items' images with their overlays to it.
    appframe::ImageList* GetImageList() { return m_list.get(); }

    // The built-in images: kind 0 a bitmap, 1 an icon; a null image for an id there is none of.
    static QImage ResourceImage(std::int32_t resourceId, std::int32_t kind);
    // A PNG of the program's resources (204, 205); null when there is none.
    static QImage ResourcePng(std::int32_t resourceId);

private:
    std::unique_ptr<appframe::ImageList> m_list;
    std::unique_ptr<CBitmapHelper> m_loader;
};

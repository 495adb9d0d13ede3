// The images of publication endpoints read from their BMP bytes, and the button face they blend with.
#include "shell/ui/PublicationIconImage.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

namespace publicationui {

publication::ColourRef ColourRefOf(const QColor& colour) {
    return static_cast<publication::ColourRef>(colour.red()) | static_cast<publication::ColourRef>(colour.green()) << 8 |
           static_cast<publication::ColourRef>(colour.blue()) << 16;
}

QColor ColourOf(publication::ColourRef colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

void InstallButtonFaceColour() {
    CPublicationEndpoints::SetButtonFaceColour(ColourRefOf(QGuiApplication::palette().color(QPalette::Button)));
}

QImage IconImage(const PublishInfo& info) {
    if (info.icon.empty()) {
        return QImage();
    }
    return QImage::fromData(info.icon.data(), static_cast<int>(info.icon.size()), "BMP");
}

}  // namespace publicationui

// The drawings of the overlays of database items and servers: the red and the green lock and the
// sign of a server without connection, 16 x 16 with transparency.
#pragma once

#include <QtGui/QImage>

namespace OverlayImages {

constexpr int RedLockId = 400;           // another user holds the item's private versions
constexpr int GreenLockId = 401;         // the connection's own user holds them
constexpr int DisconnectedServerId = 820;

// The drawing of one of the three ids; a null image for any other id.
QImage Drawing(int id);

// A copy of the base image (the overlay's size) with the overlay drawn over it.
QImage Merged(const QImage& base, const QImage& overlay);

}  // namespace OverlayImages

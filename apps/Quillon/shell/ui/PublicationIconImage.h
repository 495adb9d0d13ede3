// The images of publication endpoints, and the menus' button face given to them.
#pragma once

#include <QtGui/QColor>
#include <QtGui/QImage>

#include "connection/model/PublicationEndpoints.h"

namespace publicationui {

// The one place where a colour of the stored palettes (red low, then green, blue) meets Qt's.
publication::ColourRef ColourRefOf(const QColor& colour);
QColor ColourOf(publication::ColourRef colour);
// The application palette's button colour becomes the icons' background (before a log-on reads them).
void InstallButtonFaceColour();
// The endpoint's icon as an image (an 8-bit one keeps its palette); null when it has none.
QImage IconImage(const PublishInfo& info);

}  // namespace publicationui

// grids::CommandBarImageManager: the images of command-bar commands, by command id and size.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include <QtCore/QSize>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

namespace grids {

// The normal images of the commands that toolbars and menus show, kept per command id and image
// width. Images are only added; a pointer from GetImage stays valid until the same id and size are
// set again or the manager goes. UI thread only.
class CommandBarImageManager {
public:
    // The image of the command at the width, or null.
    const QIcon* GetImage(int id, int width) const;
    // Cuts the bitmap into images of the size side by side, the first for ids[0] and so on, as the
    // normal images of those commands; ids beyond the bitmap's width get none. False for a null
    // bitmap or an empty size.
    bool SetIcons(const QPixmap& bitmap, const std::vector<int>& ids, QSize size);

private:
    std::map<std::pair<int, int>, QIcon> m_images;
};

}  // namespace grids

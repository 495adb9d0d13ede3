// grids::CommandBarImageManager: command images cut from bitmaps and found by id and size.
#include "grids/CommandBarImages.h"

#include <algorithm>

namespace grids {

// Cuts a strip bitmap into equal images, left to right, one per id, and keeps them under id and
// width. A lookup needs the exact width; otherwise it gives null.
const QIcon* CommandBarImageManager::GetImage(int id, int width) const {
    const auto found = m_images.find({id, width});
    return found == m_images.end() ? nullptr : &found->second;
}

bool CommandBarImageManager::SetIcons(const QPixmap& bitmap, const std::vector<int>& ids, QSize size) {
    if (bitmap.isNull() || size.isEmpty()) {
        return false;
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const int left = static_cast<int>(i) * size.width();
        // Stops at the first image not wholly inside: 40 pixels hold two of width 16.
        if (left + size.width() > bitmap.width()) {
            break;
        }
        QPixmap image = bitmap.copy(left, 0, size.width(), std::min(size.height(), bitmap.height()));
        m_images[{ids[i], size.width()}] = QIcon(image);
    }
    return true;
}

}  // namespace grids

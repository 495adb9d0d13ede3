// CMultiImageStatic: a picture control that holds a list of images from the program's resources
// and shows one of them.
#pragma once

#include <memory>
#include <vector>

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class CGoResourceBitmap;

// Index 0 after construction; -1, or an index without an image, shows the background only. With
// a background colour the control shows what lies beneath it ANDed with that colour; Qt cannot
// read the screen under a widget, so what lies beneath is the parent's own painting of that area.
class CMultiImageStatic : public QWidget {
    Q_OBJECT

public:
    explicit CMultiImageStatic(QWidget* parent = nullptr);
    ~CMultiImageStatic() override;

    // True when the image could be loaded; a failed one is not added.
    bool AddBitmapImage(long resourceId);
    bool AddPngImage(const QString& name, long resourceId);
    void SetCurrentImage(int index);
    int GetCurrentImage() const { return m_current; }
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    // Switches the background mode on; the control repaints at its next paint.
    void SetBackgroundColor(QColor colour);

    // What the control shows at its size.
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool take(std::unique_ptr<CGoResourceBitmap> image, bool loaded);

    std::vector<std::unique_ptr<CGoResourceBitmap>> m_images;
    int m_current = 0;
    bool m_backgroundMode = false;
    QColor m_background;
};

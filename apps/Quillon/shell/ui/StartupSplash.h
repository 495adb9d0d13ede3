// CStartupSplash: the borderless window that shows a picture while the designer starts.
#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

// At most one exists. The picture is "custom_splash.bmp" beside the program when that file holds
// an image, else the built-in one; the window is exactly the picture's size, centred on the screen.
// It deletes itself when closed.
class CStartupSplash : public QWidget {
    Q_OBJECT

public:
    // The picture a splash window shows for the program's folder (null when not even the built-in
    // one loads).
    static QImage LoadPicture(const QString& programFolder);
    // The one window, or null.
    static CStartupSplash* Current();

    // Destroys the window, then repaints the main window when there is one; never throws.
    void CloseStartupSplash();

    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend CStartupSplash* OpenStartupSplash(QWidget*, const QString&);
    CStartupSplash(QWidget* parent, QImage picture);
    ~CStartupSplash() override;

    QImage m_picture;
};

// The command line's choice: no splash window is opened while it is off.
void SetStartupSplashAllowed(bool allowed);
// Creates and shows the splash window; null when not allowed, when one exists already or when no
// picture loads. programFolder: where "custom_splash.bmp" is looked for (empty: the program's own).
CStartupSplash* OpenStartupSplash(QWidget* parent, const QString& programFolder = QString());

// CSFDIconCache: the small icons of the server file dialog: its fixed icons from the desktop's icon
// theme (the style's own where the theme has none), and one icon per file extension met, found
// through the MIME database and cached with the letters A-Z folded; an extension with no icon is
// asked of the icon theme again at the next folder load (the MIME database's names for it are kept).
#pragma once

#include <QtGui/QIcon>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>

class CSFDIconCache {
public:
    enum Fixed { Document, Folder, OpenFolder, SpecialFolder, OpenSpecialFolder, LocalRoot, ServerPlace, NetworkNeighborhood };

    CSFDIconCache();
    virtual ~CSFDIconCache() = default;

    QIcon FixedIcon(Fixed which) const { return m_fixed[which]; }
    // The icon of the extension (without its dot), or a null icon; cached only when found. An
    // extension without one is asked again once ForgetMisses has been called (each folder load).
    QIcon GetIcon(const QString& extension);
    void ForgetMisses() { m_misses.clear(); }
    // Whether the extension's icon is cached (A-Z folded).
    bool IsCached(const QString& extension) const { return m_byExtension.contains(fold(extension)); }

    // The extension of a path's name: after its last ".", empty for none.
    static QString ExtensionOf(const QString& path);
    static QString fold(const QString& extension);

private:
    // The icon names the MIME database gives an extension's type; both empty for none.
    struct IconNames {
        QString icon;
        QString generic;
    };

    QIcon m_fixed[8];
    QHash<QString, QIcon> m_byExtension;
    QSet<QString> m_misses;
    QHash<QString, IconNames> m_iconNames;
};

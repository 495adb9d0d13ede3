/*
 * Looks up icons in stages: a ready icon per folded extension, then a set of extensions that found
 * none, then the MIME icon names kept for an extension. GetIcon goes through them in that order,
 * so the icon theme is asked only for an extension that is in neither of the first two. The
 * constructor may fall back on the application's style, so a QApplication must exist before a
 * cache is made.
 */
#include "serverfiles/ui/SFDIconCache.h"

#include <QtCore/QMimeDatabase>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

namespace {

QIcon themed(const char* name, QStyle::StandardPixmap fallback) {
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
}

}  // namespace

// The enumerators of Fixed index m_fixed, so a new one needs a larger array and a line here;
// without the line FixedIcon would give a null icon.
CSFDIconCache::CSFDIconCache() {
    m_fixed[Document] = themed("text-x-generic", QStyle::SP_FileIcon);
    m_fixed[Folder] = themed("folder", QStyle::SP_DirClosedIcon);
    m_fixed[OpenFolder] = themed("folder-open", QStyle::SP_DirOpenIcon);
    m_fixed[SpecialFolder] = themed("folder-bookmark", QStyle::SP_DirLinkIcon);
    m_fixed[OpenSpecialFolder] = themed("folder-open", QStyle::SP_DirLinkOpenIcon);
    m_fixed[LocalRoot] = themed("computer", QStyle::SP_ComputerIcon);
    m_fixed[ServerPlace] = themed("network-server", QStyle::SP_DriveNetIcon);
    m_fixed[NetworkNeighborhood] = themed("network-workgroup", QStyle::SP_DriveNetIcon);
}

QString CSFDIconCache::fold(const QString& extension) {
    QString out = extension;
    for (QChar& c : out) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            c = QChar(c.unicode() + 32);
        }
    }
    return out;
}

QString CSFDIconCache::ExtensionOf(const QString& path) {
    // Both positions are -1 when nothing is found. The dot must come after the name's first
    // character: "/a/.profile" has slash 2 and dot 3, and 3 > 3 fails, so it has no extension,
    // while "b.txt" (slash -1, dot 1) gives "txt".
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash + 1 ? path.mid(dot + 1) : QString();
}

QIcon CSFDIconCache::GetIcon(const QString& extension) {
    if (extension.isEmpty()) {
        return QIcon();
    }
    const QString key = fold(extension);
    const auto cached = m_byExtension.constFind(key);
    if (cached != m_byExtension.constEnd()) {
        return *cached;
    }
    if (m_misses.contains(key)) {
        return QIcon();
    }
    // The MIME database answers the same for the whole run, and its glob patterns are matched by
    // regular expressions made for each question: an extension's icon names are asked of it once.
    // A miss is asked of the icon theme again at the next load.
    auto names = m_iconNames.constFind(key);
    if (names == m_iconNames.constEnd()) {
        static const QMimeDatabase database;
        const QMimeType type = database.mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
        // An unknown extension gets the default type, kept here as two empty names, so it ends as
        // a miss instead of showing that type's icon.
        names = m_iconNames.insert(key, type.isValid() && !type.isDefault()
                                            ? IconNames{type.iconName(), type.genericIconName()}
                                            : IconNames{});
    }
    QIcon icon;
    if (!names->icon.isEmpty() || !names->generic.isEmpty()) {
        icon = QIcon::fromTheme(names->icon, QIcon::fromTheme(names->generic));
    }
    if (!icon.isNull()) {
        m_byExtension.insert(key, icon);
    } else {
        m_misses.insert(key);
    }
    return icon;
}

// CImageExportRules: the extent, format, size limit and folder of a diagram exported as an image,
// without widgets.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

class CImageExportRules {
public:
    // Room right of and below the diagram.
    static constexpr int Margin = 50;
    // The most pixels an exported image may have unless the setting says otherwise: a larger diagram
    // is refused rather than allocated.
    static constexpr std::int64_t DefaultMaxPixels = 100000000;
    // The setting of section "Options" that holds the limit.
    static constexpr const char16_t* MaxPixelsSetting = u"ImageExportMaxPixels";
    static constexpr const char16_t* FolderSetting = u"FileDialogInitDir";
    static constexpr const char16_t* DefaultSuffix = u"png";
    static constexpr const char16_t* UnableToCreateBitmap = u"Unable to Create Bitmap";
    static constexpr const char16_t* UnableToSave = u"Unexpected Error caught: Unable to save image file";
    // The file dialog's name filters.
    static constexpr const char16_t* NameFilters = u"PNG (*.png)|*.png|JPEG (*.jpg)|*.jpg|Bitmap  (*.bmp)|*.bmp||";

    // The extent of the diagram: the largest right edge and the smallest bottom edge of the nodes and
    // floating objects (y grows upwards), each starting at -1, widened by the margin.
    class Extent {
    public:
        void Add(int right, int bottom);
        int GetWidth() const { return Margin + m_right; }
        int GetHeight() const { return (m_bottom < 0 ? -m_bottom : m_bottom) + Margin; }

    private:
        int m_right = -1;
        int m_bottom = -1;
    };

    enum class Format { Png, Jpeg, Bmp };
    // The format of a path's extension (A-Z folded: "png", "jpg", "bmp"); throws "Unsupported file
    // format: <extension>" for any other.
    static Format FormatOfPath(const kestrel::WideString& path);
    // The image writer's name of a format.
    static const char* WriterFormat(Format format);
    // Throws "Unable to Create Bitmap" when the image would be empty or above the limit (0 or less:
    // the default limit).
    static void CheckImageSize(int width, int height, std::int64_t maxPixels);
    // The folder part of a chosen path, kept for the next export ("." for a bare name).
    static kestrel::WideString FolderOfPath(const kestrel::WideString& path);
};

// iFormatPreview: what a format list tells the preview of its formats. The list resets the preview,
// sends the formats it can show from its last row to its first, then says whether that was all.
#pragma once

#include "kestrel/BaseString.h"

class iFormatPreview {
public:
    virtual ~iFormatPreview() = default;
    // Every previewed format back to its default; the flag has no effect.
    virtual void ResetFormatInfo(bool flag) = 0;
    // Called after the last format was sent; does nothing.
    virtual void FormatsSent() = 0;
    virtual void SetIsImage(bool isImage) = 0;
    virtual void SetIsLine(bool isLine) = 0;
    // False when some rows (under a condition, or expressions) could not be shown.
    virtual void SetIsValid(bool valid) = 0;
    // One format by its format-type code; the flag has no effect.
    virtual void SetFormat(int formatType, const kestrel::WideString& text, bool flag) = 0;
};

// The page a preview stands on: it gives the style sheet's default of a format type (empty when
// none) and hears whether the preview shows every row.
class iFormatPreviewOwner {
public:
    virtual void SetFormatPreviewValid(bool valid) = 0;
    virtual kestrel::WideString GetDefaultFormat(int formatType) = 0;

protected:
    ~iFormatPreviewOwner() = default;
};

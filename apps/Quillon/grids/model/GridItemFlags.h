// The row flags of the designer's property grids and the rules that choose them.
#pragma once

namespace kestrel {
struct iParameter;
}

// A row's flag word: the grid kit's three bits and three of the designer's own.
namespace gridflags {
constexpr unsigned Edit = 1;         // in-place edit box
constexpr unsigned Expand = 2;       // "..." button that opens a dialog
constexpr unsigned DropDown = 4;     // drop-down button of a list
constexpr unsigned ColorSwatch = 8;  // colour swatch drawn before the value
constexpr unsigned Expression = 16;  // the parameter's type is an expression or text-expression type
constexpr unsigned Link = 32;        // the parameter's type is a link type
}  // namespace gridflags

// The flags to give a row: unchanged while editing is allowed, else without 1, 2 and 4 (the
// designer's bits survive, so a read-only grid still shows swatches and types).
unsigned AdjustGridItemFlags(bool allowEdit, unsigned flags);
// flags | 1 unless the text, trimmed of white space, holds a line feed: multi-line values are
// edited only through their dialogs. The empty text gets the edit box.
unsigned AddEditFlagForSingleLineValues(const char16_t* text, unsigned flags);
// 32 for a link type, else 16 for "ExpressionType" or "TextExpressionType" (A-Z folded), else 0.
unsigned GetParameterItemFlags(const kestrel::iParameter* parameter);

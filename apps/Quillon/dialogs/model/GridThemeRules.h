// GridThemeRules and iGridThemeOwner: the colour, font and caption rules of the property-grid theme.
#pragma once

#include "core/model/QNVisualStyle.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iParameter;
}

// What the theme asks of the grid that installs it.
class iGridThemeOwner {
public:
    enum class GridKind {
        Parameters,        // a parameter grid of a component
        InterfaceBuilder,  // the interface builder's grid
        ProtocolLink,      // the parameters of a linked protocol
        Other,
    };
    virtual ~iGridThemeOwner() = default;
    virtual GridKind GetThemeGridKind() const = 0;
    // The parameter of the grid's collection that a row caption names; null for none.
    virtual kestrel::iParameter* FindThemeParameter(const kestrel::WideString& caption) const = 0;
    // The grid's linked diagram node: whether there is one and whether it allows the parameter's
    // dynamic script of a kind (0 validation, 1 enabling).
    virtual bool HasLinkNode() const = 0;
    virtual bool AllowDynamicParameterScript(const kestrel::iParameter* parameter, int kind) const = 0;
    // Whether the parameter is valid and enabled as the grid's other rules see it; by default its
    // own last answers.
    virtual bool IsThemeParameterValid(const kestrel::iParameter* parameter) const;
    virtual bool IsThemeParameterEnabled(const kestrel::iParameter* parameter) const;
    // On by default.
    virtual bool IsThemeEditable() const { return true; }
};

// The facts of one row that the rules read.
struct GridThemeRow {
    kestrel::WideString caption;
    kestrel::WideString parentCaption;
    bool parentIsCategory = true;
    bool isCategory = false;
    bool readOnly = false;
    bool hasOwnTextColor = false;
    QNColor ownTextColor = 0;
    bool isListItem = false;        // a row whose value must be one of its list's entries
    bool valueNotInList = false;    // its value is none of the listed ones
};

// A text colour: the toolkit's (normal or read-only) or a given one.
struct GridThemeTextColor {
    enum class Source { Normal, ReadOnly, Given };
    Source source = Source::Normal;
    QNColor color = 0;
};

class GridThemeRules {
public:
    // part: 0 the caption, 1 the value. In order: the row's own colour; read-only; in a parameter
    // grid with a node, an invalid parameter (when the node allows validation scripts) is the error
    // colour and a disabled one (when it allows enabling scripts) the grid-line grey; a list value
    // outside its choices is the error colour; in the interface builder a hidden parameter is grey.
    static GridThemeTextColor TextColor(const iGridThemeOwner& owner, const GridThemeRow& row, int part);
    // The read-only grey behind the values of the interface builder and of a protocol-link grid that
    // is not editable; false: the toolkit's.
    static bool BackColor(const iGridThemeOwner& owner, const GridThemeRow& row, int part, QNColor& color);
    // Italic: both parts of a hidden parameter; the value of a link-type parameter, and of an
    // expression that is evaluated at initialisation.
    static bool IsItalic(const iGridThemeOwner& owner, const GridThemeRow& row, int part);
    // Whether the row's parameter is invalid where the node allows validation scripts: its text
    // stays in the error colour on the selection's highlight.
    static bool IsInvalidRow(const iGridThemeOwner& owner, const GridThemeRow& row);
    static bool IsGroupRow(const iGridThemeOwner& owner, const GridThemeRow& row);
    // The parent's caption, trimmed, and one blank, when the parent is no category; else empty.
    static kestrel::WideString CaptionPrefix(const GridThemeRow& row);
    // The caption as drawn: without the prefix, trimmed, when it begins with it.
    static kestrel::WideString ShownCaption(const GridThemeRow& row);
};

// CGoText and CGoLinkText: diagram objects that show a text, measure it and edit it in place.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>

#include "diagram/GoObject.h"

class CGoView;
class GoTextEditor;
class QGraphicsScene;

// Background modes of a text: drawn on the paper as it is, or on its background colour.
enum GoBkMode : int {
    GoBkTransparent = 1,
    GoBkOpaque = 2,
};

// A text in a diagram. Sizes are document units, one unit being one pixel at a scale of 100%; the
// font's height is its pixel size, so a line is as high as the font's line height for that size
// (QFontMetrics::height, a little more than the height itself).
//
// The object's size follows its text: the constructor and every change of the string or of what
// the measuring depends on (face, height, weight, italic, underline, multi-line, line width, line
// limit) measure the text again and give the object that size. The alignment spot (GoSpot) of the
// bounding rectangle stays where it was, so a text aligned at its top middle grows to both sides.
// A rectangle set by hand is kept until the next such change; the text is drawn inside it, aligned
// by the same spot (left, centre or right; top, middle or bottom).
//
// Measuring: a single-line text is one line, line feeds drawn as blanks. A multi-line text breaks
// at its line feeds ("\r\n" counts as one), and also wraps at the line width when that is positive
// (between words, or inside a word longer than the line); with a line width of 0 or less it does
// not wrap. The line limit, when positive, keeps only that many lines: the others are neither
// measured nor drawn. The width is the widest line's (rounded up), the height the number of lines
// times the line height; an empty text is one line high and 0 wide.
//
// In-place editing puts an editor item (not a CGoObject) above the text in its document's scene,
// with the text's font and wrapping; the text itself is not drawn meanwhile. Enter ends the edit
// of a single-line text; in a multi-line text Enter starts a new line and Ctrl+Enter ends the
// edit. Escape cancels it; the editor losing the focus ends it once the focus has settled (a
// context menu that takes it for a moment does not). Ending goes through the virtual DoEndEdit,
// cancelling too (with the old text kept), so that a class that opens work in DoStartEdit closes
// it in DoEndEdit on every user's path. The one exception: a text that leaves its document while
// edited drops the edit, nothing committed and DoEndEdit not called, as there is no document left
// to end it in. A changed text goes to AcceptEditedText, which may refuse it; an unchanged one
// does not. The maximum text size limits what can be typed in the editor; SetString keeps
// whatever it is given. Used on the UI thread only.
class CGoText : public CGoObject {
public:
    // The arguments in the kit's order. The alignment spot of the rectangle (location, size)
    // stays in place while the text takes its measured size.
    explicit CGoText(QPoint location = QPoint(0, 0), QSize size = QSize(0, 0), const QString& text = QString(),
                     const QString& faceName = DefaultFaceName(), int height = DefaultLineHeight(), int weight = 400,
                     bool italic = false, bool underline = false, int alignment = GoSpotTopLeft,
                     bool multiLine = false, bool editable = false, int maxChars = -1, int maxLines = -1,
                     int lineWidth = -1);
    ~CGoText() override;
    // Its lines and its string's.
    void AskAheadOfDeletion(int step) const override;

    // The face and height that texts start with ("Sans Serif", 40), for the application to read
    // and change before it makes texts.
    static QString DefaultFaceName();
    static void SetDefaultFaceName(const QString& faceName);
    static int DefaultLineHeight();
    static void SetDefaultLineHeight(int height);

    const QString& GetString() const { return m_string; }
    void SetString(const QString& text);

    const QString& GetFaceName() const { return m_style->faceName; }
    void SetFaceName(const QString& faceName);
    // The font's height in document units (its pixel size); at least 1.
    int GetLineHeight() const { return m_style->height; }
    void SetLineHeight(int height);
    // 100 (thin) to 900 (black); 400 is normal, 700 bold.
    int GetWeight() const { return m_style->weight; }
    void SetWeight(int weight);
    bool IsItalic() const { return m_style->italic; }
    void SetItalic(bool italic);
    bool IsUnderline() const { return m_style->underline; }
    void SetUnderline(bool underline);
    // The spot (GoSpot) that stays in place when the size follows the text, and by which the text
    // is aligned inside its rectangle; a number outside 0-8 counts as the top-left corner.
    int GetAlignment() const { return m_style->alignment; }
    void SetAlignment(int spot);
    bool IsMultiLine() const { return m_style->multiLine; }
    void SetMultiLine(bool multiLine);
    // The number of lines kept; 0 or less for all of them.
    int GetLineLimit() const { return m_style->lineLimit; }
    void SetLineLimit(int lines);
    // The width at which a multi-line text wraps; 0 or less for no wrapping.
    int GetLineWidth() const { return m_style->lineWidth; }
    void SetLineWidth(int width);
    // The most characters the editor takes; 0 or less for no limit.
    int GetMaxLength() const { return m_style->maxLength; }
    void SetMaxLength(int chars);

    int GetBkMode() const { return m_style->bkMode; }
    void SetBkMode(int mode);
    QColor GetBkColor() const { return m_style->bkColor; }
    void SetBkColor(const QColor& color);
    QColor GetTextColor() const { return m_style->textColor; }
    void SetTextColor(const QColor& color);

    bool IsEditable() const { return m_style->editable; }
    void SetEditable(bool editable);

    // The font the text is measured and drawn with, at a scale of 100%.
    QFont GetFont() const;
    // The size the text needs (see above), without changing the object.
    QSize Measure() const;
    // The scale in percent at which the text is measured: glyphs of a font grow a little unevenly
    // with the scale, so a text shown at another scale may measure itself at that scale to fit
    // there. 100 here.
    virtual int GetMeasureScale() const;

    // Starts editing in place, the cursor at the document point when it lies on the text, else at
    // its end. Nothing when the text is not editable, is being edited, or is in no document. The
    // view is the one that asked (may be null); it is handed back to DoEndEdit.
    virtual void DoStartEdit(CGoView* view, QPoint point);
    // Ends the edit: a changed text that AcceptEditedText takes becomes the string; the editor
    // goes. Nothing when no edit runs.
    virtual void DoEndEdit(CGoView* view);
    // Ends the edit keeping the old text (through DoEndEdit).
    void DoCancelEdit();
    bool IsEditing() const { return m_editor != nullptr; }
    // Whether the running edit has a change to undo.
    bool CanUndo() const;
    // The text being edited in place in the scene, or null.
    static CGoText* GetEditingText(const QGraphicsScene& scene);

    CGoObject* Copy() const override;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    CGoObject* CreateEmpty() const override;
    // Leaving the document drops a running edit, keeping the old text.
    void SetDocument(CGoDocument* document) override;
    // Asked when an edit ends with a text other than the old one; true lets the new text become
    // the string, false keeps the old one. The default takes every text.
    virtual bool AcceptEditedText(const QString& oldText, const QString& newText);

private:
    friend class GoTextEditor;

    struct Layout;
    // Measures again and gives the object the new size, its alignment spot staying in place.
    void fitToText();
    std::unique_ptr<Layout> layOut(int scale) const;
    const Layout& layoutForPainting() const;
    void dropEditor();
    void releaseAncestors();

    // How the text looks and is edited. Texts of a kind look alike (every node's name label, every
    // pipe's count): each different style is kept once for all the texts that have it and never
    // freed; a change makes the text take the style with that change.
    struct Style {
        QString faceName;
        int height;
        int weight;
        bool italic;
        bool underline;
        int alignment;
        bool multiLine;
        bool editable;
        int maxLength;
        int lineLimit;
        int lineWidth;
        int bkMode = GoBkTransparent;
        QColor bkColor = Qt::white;
        QColor textColor = Qt::black;
        bool operator==(const Style&) const = default;
    };
    static const Style& styleOf(const Style& style);
    // The style with the change made, as the text's own from now on.
    template <class Change>
    void restyle(Change change) {
        Style next = *m_style;
        change(next);
        m_style = &styleOf(next);
    }

    QString m_string;
    const Style* m_style;

    mutable std::unique_ptr<Layout> m_layout;  // what paint draws, made again after a change
    GoTextEditor* m_editor = nullptr;
    CGoView* m_editView = nullptr;
    // The areas above the text that kept their children inside them until the edit began (the
    // editor grows as the user types and may reach past them); they keep them so again after it.
    std::vector<QGraphicsItem*> m_releasedAncestors;
    bool m_cancelling = false;
};

// The label of a link: a text that the link places along its stroke.
class CGoLinkText : public CGoText {
public:
    using CGoText::CGoText;

protected:
    CGoObject* CreateEmpty() const override;
};

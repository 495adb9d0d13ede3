// CGoText: measuring and drawing a text in lines, and editing it in place through an editor item.
#include "diagram/GoText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFocusEvent>
#include <QtCore/QCoreApplication>
#include <QtCore/QHashFunctions>
#include <QtCore/QThread>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QGlyphRun>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsTextItem>

#include "diagram/GoDocument.h"
#include "GoMemoryLines.h"

namespace {

// Everything a measure depends on.
struct GoTextMeasureKey {
    QString text;
    QString faceName;
    int height;
    int weight;
    int lineLimit;
    int lineWidth;
    int scale;
    bool italic;
    bool underline;
    bool multiLine;
    bool operator==(const GoTextMeasureKey& other) const {
        return text == other.text && faceName == other.faceName && height == other.height && weight == other.weight &&
               lineLimit == other.lineLimit && lineWidth == other.lineWidth && scale == other.scale &&
               italic == other.italic && underline == other.underline && multiLine == other.multiLine;
    }
};

struct GoTextMeasureKeyHash {
    std::size_t operator()(const GoTextMeasureKey& key) const {
        std::size_t seed = qHash(key.text);
        for (const std::size_t part :
             {static_cast<std::size_t>(qHash(key.faceName)), static_cast<std::size_t>(key.height),
              static_cast<std::size_t>(key.weight), static_cast<std::size_t>(key.lineLimit),
              static_cast<std::size_t>(key.lineWidth), static_cast<std::size_t>(key.scale),
              static_cast<std::size_t>(key.italic) | static_cast<std::size_t>(key.underline) << 1 |
                  static_cast<std::size_t>(key.multiLine) << 2}) {
            seed ^= part + 0x9e3779b9u + (seed << 6) + (seed >> 2);
        }
        return seed;
    }
};

// Sizes measured before. Shaping a text is the dearest part of making a node, and a diagram
// measures the same texts again and again: every node's empty count labels and its label's first
// text, and each text again whenever one of its settings is set to what it was. Kept per thread;
// emptied when full.
constexpr std::size_t kGoTextSizesKept = 16384;
std::unordered_map<GoTextMeasureKey, QSize, GoTextMeasureKeyHash>& goTextMeasuredSizes() {
    thread_local std::unordered_map<GoTextMeasureKey, QSize, GoTextMeasureKeyHash> sizes;
    return sizes;
}

QFont madeFont(const QString& faceName, int pixelSize, int weight, bool italic, bool underline) {
    QFont font(faceName);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

// The font of a text's settings, on the application's thread one object for all the texts of the
// same settings: a font made anew finds its face in the font database again on its first use,
// where one shared keeps what it found, and a diagram's texts mostly share a few settings. The
// oldest goes when full. Never freed: no font may go after the application has gone at exit.
QFont sharedFont(const QString& faceName, int pixelSize, int weight, bool italic, bool underline) {
    const QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread()) {
        return madeFont(faceName, pixelSize, weight, italic, underline);
    }
    struct Kept {
        QString faceName;
        int pixelSize;
        int weight;
        bool italic;
        bool underline;
        QFont font;
    };
    constexpr std::size_t kFontsKept = 32;
    static auto* const kept = new std::vector<Kept>();
    for (const Kept& font : *kept) {
        if (font.pixelSize == pixelSize && font.weight == weight && font.italic == italic &&
            font.underline == underline && font.faceName == faceName) {
            return font.font;
        }
    }
    QFont font = madeFont(faceName, pixelSize, weight, italic, underline);
    if (kept->size() >= kFontsKept) {
        kept->erase(kept->begin());
    }
    kept->push_back(Kept{faceName, pixelSize, weight, italic, underline, font});
    return font;
}

QString g_defaultFaceName = QStringLiteral("Sans Serif");
int g_defaultLineHeight = 40;

// The texts being edited in place, of every scene (seldom more than one).
std::vector<CGoText*>& editingTexts() {
    static std::vector<CGoText*> texts;
    return texts;
}

// How far along a spot lies across and down a rectangle, in halves: 0 (left or top), 1 (middle)
// or 2 (right or bottom).
int spotColumn(int spot) {
    switch (spot) {
        case GoSpotCenter:
        case GoSpotTopMiddle:
        case GoSpotBottomMiddle: return 1;
        case GoSpotTopRight:
        case GoSpotRightMiddle:
        case GoSpotBottomRight: return 2;
        default: return 0;
    }
}

int spotRow(int spot) {
    switch (spot) {
        case GoSpotCenter:
        case GoSpotLeftMiddle:
        case GoSpotRightMiddle: return 1;
        case GoSpotBottomLeft:
        case GoSpotBottomMiddle:
        case GoSpotBottomRight: return 2;
        default: return 0;
    }
}

// A spot's distance from the top-left corner for a size, in document units (y up), taken with the
// same integer halves as CGoObject::GetSpotLocation.
QPoint spotOffset(int spot, QSize size) {
    const auto along = [](int halves, int length) { return halves == 0 ? 0 : halves == 1 ? length / 2 : length; };
    return QPoint(along(spotColumn(spot), size.width()), -along(spotRow(spot), size.height()));
}

}  // namespace

// The editor of an in-place edit: a rich-text item used for plain text, a child of the text's
// item, whose keys and focus end the edit.
class GoTextEditor : public QGraphicsTextItem {
public:
    explicit GoTextEditor(CGoText& text) : m_text(&text) {}

    // After this the editor no longer speaks to its text (it is on its way out).
    void detach() { m_text = nullptr; }
    QColor background = Qt::white;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (m_text == nullptr) {
            QGraphicsTextItem::keyPressEvent(event);
            return;
        }
        CGoText* text = m_text;
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            text->DoCancelEdit();
            return;
        }
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (!text->IsMultiLine() || (event->modifiers() & Qt::ControlModifier))) {
            event->accept();
            text->DoEndEdit(text->m_editView);
            return;
        }
        const bool typing = enter || (!event->text().isEmpty() && event->text().at(0).isPrint());
        if (typing && isFull(*text)) {
            event->accept();
            return;
        }
        QGraphicsTextItem::keyPressEvent(event);
    }

    // The edit ends once the scene has finished moving the focus: the focus may come back (a
    // context menu takes it for a moment), or the text may be leaving its document, which drops
    // the edit instead.
    void focusOutEvent(QFocusEvent* event) override {
        QGraphicsTextItem::focusOutEvent(event);
        if (m_text == nullptr || event->reason() == Qt::PopupFocusReason) {
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_text != nullptr && !hasFocus()) {
                    m_text->DoEndEdit(m_text->m_editView);
                }
            },
            Qt::QueuedConnection);
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override {
        painter->fillRect(boundingRect(), background);
        QGraphicsTextItem::paint(painter, option, widget);
    }

private:
    // Typing stops at the maximum size unless the typed text replaces a selection.
    bool isFull(const CGoText& text) const {
        const int max = text.GetMaxLength();
        return max > 0 && !textCursor().hasSelection() && document()->characterCount() - 1 >= max;
    }

    CGoText* m_text;
};

struct CGoText::Layout {
    // The shaped lines; kept for painting only by an underlined text (see layoutForPainting).
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    int lines = 0;
    int lineHeight = 0;
    qreal width = 0;
    // What paint draws, made once per layout: the glyphs of each line as the layout shaped them,
    // kept between paints (a large diagram repaints thousands of labels). Drawing them asks for no
    // second shaping, as a static text made of the line's text would on its first paint.
    struct Line {
        QList<QGlyphRun> runs;
        qreal width = 0;
    };
    std::vector<Line> drawn;
};

CGoText::CGoText(QPoint location, QSize size, const QString& text, const QString& faceName, int height, int weight,
                 bool italic, bool underline, int alignment, bool multiLine, bool editable, int maxChars,
                 int maxLines, int lineWidth)
    : CGoObject(GoRect::fromTopLeft(location, size)),
      m_string(text),
      m_style(&styleOf(Style{faceName, std::max(1, height), weight, italic, underline, alignment, multiLine, editable,
                             maxChars, maxLines, lineWidth})) {
    fitToText();
}

const CGoText::Style& CGoText::styleOf(const Style& style) {
    // UI thread only, as the texts are; never freed, so that no text outlives its style. The few
    // styles of one face and height are told apart by their whole equality.
    using Key = std::tuple<QString, int, int, int>;
    static auto* const styles = new std::map<Key, std::vector<std::unique_ptr<const Style>>>();
    auto& alike = (*styles)[Key(style.faceName, style.height, style.lineWidth, style.lineLimit)];
    for (const auto& kept : alike) {
        if (*kept == style) {
            return *kept;
        }
    }
    alike.push_back(std::make_unique<const Style>(style));
    return *alike.back();
}

CGoText::~CGoText() {
    if (m_editor != nullptr) {
        // The areas above may be going away with it; one that stays only keeps its children indexed.
        m_releasedAncestors.clear();
        dropEditor();
    }
}

void CGoText::AskAheadOfDeletion(int step) const {
    CGoObject::AskAheadOfDeletion(step);
    if (step == 0) {
        diagram_memory::askForObject(this, sizeof(CGoText));
    } else if (step == 1 && !m_string.isNull()) {
        // The string's count lies before its characters.
        __builtin_prefetch(reinterpret_cast<const char*>(m_string.constData()) - 16);
    }
}

QString CGoText::DefaultFaceName() { return g_defaultFaceName; }

void CGoText::SetDefaultFaceName(const QString& faceName) { g_defaultFaceName = faceName; }

int CGoText::DefaultLineHeight() { return g_defaultLineHeight; }

void CGoText::SetDefaultLineHeight(int height) { g_defaultLineHeight = std::max(1, height); }

void CGoText::SetString(const QString& text) {
    if (text != m_string) {
        m_string = text;
        fitToText();
    }
}

void CGoText::SetFaceName(const QString& faceName) {
    if (faceName != m_style->faceName) {
        restyle([&](Style& s) { s.faceName = faceName; });
        fitToText();
    }
}

void CGoText::SetLineHeight(int height) {
    height = std::max(1, height);
    if (height != m_style->height) {
        restyle([&](Style& s) { s.height = height; });
        fitToText();
    }
}

void CGoText::SetWeight(int weight) {
    if (weight != m_style->weight) {
        restyle([&](Style& s) { s.weight = weight; });
        fitToText();
    }
}

void CGoText::SetItalic(bool italic) {
    if (italic != m_style->italic) {
        restyle([&](Style& s) { s.italic = italic; });
        fitToText();
    }
}

void CGoText::SetUnderline(bool underline) {
    if (underline != m_style->underline) {
        restyle([&](Style& s) { s.underline = underline; });
        fitToText();
    }
}

void CGoText::SetAlignment(int spot) {
    if (spot != m_style->alignment) {
        restyle([&](Style& s) { s.alignment = spot; });
        update();
    }
}

void CGoText::SetMultiLine(bool multiLine) {
    if (multiLine != m_style->multiLine) {
        restyle([&](Style& s) { s.multiLine = multiLine; });
        fitToText();
    }
}

void CGoText::SetLineLimit(int lines) {
    if (lines != m_style->lineLimit) {
        restyle([&](Style& s) { s.lineLimit = lines; });
        fitToText();
    }
}

void CGoText::SetLineWidth(int width) {
    if (width != m_style->lineWidth) {
        restyle([&](Style& s) { s.lineWidth = width; });
        fitToText();
    }
}

void CGoText::SetMaxLength(int chars) {
    restyle([&](Style& s) { s.maxLength = chars; });
}

void CGoText::SetEditable(bool editable) {
    restyle([&](Style& s) { s.editable = editable; });
}

void CGoText::SetBkMode(int mode) {
    restyle([&](Style& s) { s.bkMode = mode; });
    update();
}

void CGoText::SetBkColor(const QColor& color) {
    restyle([&](Style& s) { s.bkColor = color; });
    update();
}

void CGoText::SetTextColor(const QColor& color) {
    restyle([&](Style& s) { s.textColor = color; });
    update();
}

QFont CGoText::GetFont() const { return sharedFont(m_style->faceName, m_style->height, m_style->weight, m_style->italic, m_style->underline); }

int CGoText::GetMeasureScale() const { return 100; }

std::unique_ptr<CGoText::Layout> CGoText::layOut(int scale) const {
    const QFont font = sharedFont(m_style->faceName, scale != 100 ? std::max(1, m_style->height * scale / 100) : m_style->height, m_style->weight,
                                  m_style->italic, m_style->underline);
    auto layout = std::make_unique<Layout>();
    layout->lineHeight = QFontMetrics(font).height();

    QString text = m_string;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList paragraphs;
    if (m_style->multiLine) {
        paragraphs = text.split(QLatin1Char('\n'));
    } else {
        paragraphs.append(text.replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
    const int limit = m_style->lineLimit > 0 ? m_style->lineLimit : INT_MAX;
    const bool wrap = m_style->multiLine && m_style->lineWidth > 0;
    const qreal wrapWidth = wrap ? m_style->lineWidth * scale / 100.0 : 1e6;
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);

    for (const QString& paragraph : paragraphs) {
        if (layout->lines >= limit) {
            break;
        }
        auto lines = std::make_unique<QTextLayout>(paragraph, font);
        lines->setTextOption(option);
        lines->beginLayout();
        while (layout->lines < limit) {
            QTextLine line = lines->createLine();
            if (!line.isValid()) {
                break;
            }
            line.setLineWidth(wrapWidth);
            line.setPosition(QPointF(0, layout->lines * layout->lineHeight));
            layout->width = std::max(layout->width, line.naturalTextWidth());
            ++layout->lines;
        }
        lines->endLayout();
        if (lines->lineCount() == 0) {
            ++layout->lines;  // an empty paragraph still takes its line
        }
        layout->paragraphs.push_back(std::move(lines));
    }
    layout->lines = std::max(layout->lines, 1);
    return layout;
}

QSize CGoText::Measure() const {
    const int scale = std::max(1, GetMeasureScale());
    GoTextMeasureKey key{m_string,    m_style->faceName,  m_style->height,   m_style->weight,    m_style->lineLimit,
                         m_style->lineWidth, scale,       m_style->italic,   m_style->underline, m_style->multiLine};
    auto& kept = goTextMeasuredSizes();
    if (const auto at = kept.find(key); at != kept.end()) {
        return at->second;
    }
    const std::unique_ptr<Layout> layout = layOut(scale);
    const QSize size(static_cast<int>(std::ceil(layout->width * 100 / scale)),
                     static_cast<int>(std::ceil(layout->lines * layout->lineHeight * 100.0 / scale)));
    if (kept.size() >= kGoTextSizesKept) {
        kept.clear();
    }
    kept.emplace(std::move(key), size);
    return size;
}

void CGoText::fitToText() {
    m_layout.reset();
    const QSize size = Measure();
    const QPoint spot = GetSpotLocation(m_style->alignment);
    SetBoundingRect(GoRect::fromTopLeft(spot - spotOffset(m_style->alignment, size), size));
    update();
}

const CGoText::Layout& CGoText::layoutForPainting() const {
    if (!m_layout) {
        m_layout = layOut(100);
        for (const auto& paragraph : m_layout->paragraphs) {
            for (int i = 0; i < paragraph->lineCount(); ++i) {
                const QTextLine line = paragraph->lineAt(i);
                Layout::Line drawn;
                drawn.runs = line.glyphRuns();
                drawn.width = line.naturalTextWidth();
                m_layout->drawn.push_back(std::move(drawn));
            }
        }
        // The runs hold their own glyphs and places: the shaped layouts behind them (a few times the
        // runs' size, for every label of a diagram) go, unless the underline is drawn from them.
        if (!m_style->underline) {
            m_layout->paragraphs.clear();
        }
    }
    return *m_layout;
}

void CGoText::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF bounds = boundingRect();
    if (m_style->bkMode == GoBkOpaque) {
        painter->fillRect(bounds, m_style->bkColor);
    }
    if (m_editor != nullptr) {
        return;  // the editor shows the text meanwhile
    }
    const Layout& layout = layoutForPainting();
    const qreal across = spotColumn(m_style->alignment) / 2.0;
    const qreal down = spotRow(m_style->alignment) / 2.0;
    const qreal top = (bounds.height() - layout.lines * layout.lineHeight) * down;
    // The scene saves and restores the painter around each item it draws, so the pen and font set
    // here stay with this text; a save of its own would cost every label a second painter state.
    painter->setPen(m_style->textColor);
    if (m_style->underline) {
        // Glyph runs draw no decorations: an underlined text is drawn from its layout.
        for (const auto& paragraph : layout.paragraphs) {
            for (int i = 0; i < paragraph->lineCount(); ++i) {
                const QTextLine line = paragraph->lineAt(i);
                line.draw(painter, QPointF((bounds.width() - line.naturalTextWidth()) * across, top));
            }
        }
    } else {
        // The runs hold their places in the layout, the line's height included.
        for (const Layout::Line& line : layout.drawn) {
            for (const QGlyphRun& run : line.runs) {
                painter->drawGlyphRun(QPointF((bounds.width() - line.width) * across, top), run);
            }
        }
    }
}

void CGoText::DoStartEdit(CGoView* view, QPoint point) {
    if (!m_style->editable || m_editor != nullptr || scene() == nullptr) {
        return;
    }
    auto* editor = new GoTextEditor(*this);
    editor->setFont(GetFont());
    editor->setDefaultTextColor(m_style->textColor);
    if (m_style->bkMode == GoBkOpaque) {
        editor->background = m_style->bkColor;
    } else if (GetDocument() != nullptr) {
        editor->background = GetDocument()->GetPaperColor();
    }
    QTextDocument* document = editor->document();
    document->setDocumentMargin(0);
    const bool wrap = m_style->multiLine && m_style->lineWidth > 0;
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    document->setDefaultTextOption(option);
    editor->setPlainText(m_string);  // which also starts the undo history afresh
    editor->setTextWidth(wrap ? m_style->lineWidth : -1);
    editor->setTextInteractionFlags(Qt::TextEditorInteraction);
    releaseAncestors();
    editor->setParentItem(this);
    editor->setPos(0, 0);

    const QPointF local = mapFromScene(diagram::toScene(point));
    const int at = document->documentLayout()->hitTest(local, Qt::ExactHit);
    QTextCursor cursor(document);
    cursor.setPosition(at >= 0 ? at : document->characterCount() - 1);
    editor->setTextCursor(cursor);

    m_editor = editor;
    m_editView = view;
    editingTexts().push_back(this);
    editor->setFocus(Qt::OtherFocusReason);
    update();
}

void CGoText::DoEndEdit(CGoView*) {
    if (m_editor == nullptr) {
        return;
    }
    QString edited = m_editor->toPlainText();
    if (m_style->maxLength > 0 && edited.size() > m_style->maxLength) {
        edited.truncate(m_style->maxLength);  // a paste may have gone past the limit that typing keeps
    }
    const bool cancelled = m_cancelling;
    dropEditor();
    if (!cancelled && edited != m_string && AcceptEditedText(m_string, edited)) {
        SetString(edited);
    }
    update();
}

void CGoText::DoCancelEdit() {
    if (m_editor == nullptr) {
        return;
    }
    m_cancelling = true;
    DoEndEdit(m_editView);
    m_cancelling = false;
    if (m_editor != nullptr) {  // a DoEndEdit that did not end it: the edit goes all the same
        dropEditor();
        update();
    }
}

bool CGoText::CanUndo() const { return m_editor != nullptr && m_editor->document()->isUndoAvailable(); }

CGoText* CGoText::GetEditingText(const QGraphicsScene& scene) {
    for (CGoText* text : editingTexts()) {
        if (text->scene() == &scene) {
            return text;
        }
    }
    return nullptr;
}

bool CGoText::AcceptEditedText(const QString&, const QString&) { return true; }

// The editor may be in the middle of its own key or focus handling: it is taken out of the scene
// now and deleted once that is over.
void CGoText::dropEditor() {
    GoTextEditor* editor = m_editor;
    m_editor = nullptr;
    m_editView = nullptr;
    std::erase(editingTexts(), this);
    editor->detach();
    editor->setParentItem(nullptr);
    if (editor->scene() != nullptr) {
        editor->scene()->removeItem(editor);
    }
    editor->deleteLater();
    for (QGraphicsItem* ancestor : m_releasedAncestors) {
        ancestor->setFlag(QGraphicsItem::ItemContainsChildrenInShape, true);
    }
    m_releasedAncestors.clear();
}

// An area tells the scene that its children lie inside it, so the scene neither indexes, draws nor
// hit-tests them past its edge. The editor may grow past it while the user types: every area above
// the text lets its children out until the edit ends.
void CGoText::releaseAncestors() {
    for (QGraphicsItem* ancestor = parentItem(); ancestor != nullptr; ancestor = ancestor->parentItem()) {
        if ((ancestor->flags() & QGraphicsItem::ItemContainsChildrenInShape) != 0) {
            ancestor->setFlag(QGraphicsItem::ItemContainsChildrenInShape, false);
            m_releasedAncestors.push_back(ancestor);
        }
    }
}

void CGoText::SetDocument(CGoDocument* document) {
    CGoObject::SetDocument(document);
    if (m_editor != nullptr) {
        dropEditor();
        update();
    }
}

CGoObject* CGoText::CreateEmpty() const { return new CGoText(); }

CGoObject* CGoText::Copy() const {
    auto* copy = static_cast<CGoText*>(CGoObject::Copy());
    copy->m_string = m_string;
    copy->m_style = m_style;
    copy->m_layout.reset();
    return copy;
}

CGoObject* CGoLinkText::CreateEmpty() const { return new CGoLinkText(); }

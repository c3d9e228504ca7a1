#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRPreparedNoteTexts.h"

#include "Extensions/TextLayoutWithoutLigatures.h"
#include "Extensions/TextMeasurementBatch.h"
#include "Platform/AttributedStringConversion.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QThread>
#include <QThreadPool>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>

namespace tdr {

namespace {

bool sameContainer(const TextContainer& one, const TextContainer& other)
{
    return one.width == other.width && one.height == other.height
        && one.lineFragmentPadding == other.lineFragmentPadding && one.lineHeightPolicy == other.lineHeightPolicy;
}

// Characters whose drawing is more than their glyphs: tabs, objects, separators, soft hyphens.
bool hasSpecialCharacters(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == u'\t' || c == QChar::ObjectReplacementCharacter || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator || c == QChar(0xad);
    });
}

// Whether a run in this format draws nothing but its glyphs in its pen and perhaps a plain
// underline: no other decoration, background, link, outline, raised or lowered text or capitals
// of another size.
bool drawsOnlyGlyphs(const QTextCharFormat& format)
{
    const Qt::BrushStyle foreground = format.foreground().style();
    return format.underlineStyle() != QTextCharFormat::WaveUnderline
        && format.underlineStyle() != QTextCharFormat::SpellCheckUnderline && !format.fontOverline()
        && !format.fontStrikeOut() && format.background().style() == Qt::NoBrush && !format.isAnchor()
        && !format.hasProperty(QTextFormat::AnchorHref) && !format.hasProperty(QTextFormat::AnchorName)
        && !format.hasProperty(QTextFormat::TextOutline) && format.verticalAlignment() == QTextCharFormat::AlignNormal
        && format.fontCapitalization() == QFont::MixedCase
        && (foreground == Qt::NoBrush || foreground == Qt::SolidPattern);
}

// The underline a run in this format and font gets, as the line drawing decides it.
int underlineStyleOf(const QTextCharFormat& format, const QFont& font)
{
    if (format.hasProperty(QTextFormat::TextUnderlineStyle))
        return format.underlineStyle();
    return format.boolProperty(QTextFormat::FontUnderline) || font.underline() ? QTextCharFormat::SingleUnderline
                                                                                : QTextCharFormat::NoUnderline;
}

// A run of equal formats: one item of the layout, one glyph run per line.
struct FormatRun {
    int start = 0;
    int end = 0;
    int font = 0;
    std::optional<QColor> foreground;
    int underlineStyle = 0;
    QColor underlineColor;
};

// The runs of a paragraph's formats; none when they leave characters without a format or one of
// them draws more than its glyphs and an underline.
std::optional<std::vector<FormatRun>> formatRuns(const QTextLayout& layout, PreparedText& text,
                                                 std::vector<QRawFont>& ownFonts)
{
    std::vector<FormatRun> runs;
    const QList<QTextLayout::FormatRange> formats = layout.formats();
    int covered = 0;
    for (qsizetype index = 0; index < formats.size(); ++index) {
        const QTextLayout::FormatRange& range = formats[index];
        if (range.start != covered || !drawsOnlyGlyphs(range.format))
            return std::nullopt;
        covered = range.start + range.length;
        if (range.length == 0)
            continue;
        if (index > 0 && !runs.empty() && formats[index - 1].format == range.format) {
            runs.back().end = covered;
            continue;
        }
        // As the layout resolves an item's font. Two separate resolutions: the one handed over is
        // never used here, so no font engine of this thread stays attached to it.
        const QFont font = range.format.font().resolve(layout.font());
        if (font.overline() || font.strikeOut())
            return std::nullopt;
        const auto known = std::find(text.fonts.begin(), text.fonts.end(), font);
        const int fontIndex = int(known - text.fonts.begin());
        if (known == text.fonts.end()) {
            text.fonts.push_back(font);
            ownFonts.push_back(QRawFont::fromFont(range.format.font().resolve(layout.font())));
        }
        const QBrush brush = range.format.foreground();
        runs.push_back(FormatRun{range.start, covered, fontIndex,
                                 brush.style() == Qt::NoBrush ? std::nullopt : std::optional(brush.color()),
                                 underlineStyleOf(range.format, font), range.format.underlineColor()});
    }
    if (covered < layout.text().size())
        return std::nullopt;
    return runs;
}

// How many glyphs the line draws for its characters from `from` to `to`.
qsizetype glyphCount(const QTextLine& line, int from, int to)
{
    qsizetype count = 0;
    for (const QGlyphRun& run : line.glyphRuns(from, to - from))
        count += run.glyphIndexes().size();
    return count;
}

// The glyph runs of one line in drawing order, each with its underline's ends; false when one is
// not drawable from them.
bool prepareLine(const QTextLine& line, const QTextLayout& layout, const std::vector<FormatRun>& runs,
                 const std::vector<QRawFont>& ownFonts, PreparedText& text, PreparedLine& prepared)
{
    // The spaces that end a line are drawn or not as the line takes them (a line of nothing but
    // spaces draws them). Other blanks there are left to the line drawing.
    const int lineStart = line.textStart();
    const int lineEnd = lineStart + line.textLength();
    const QString& characters = layout.text();
    int drawnEnd = lineEnd;
    while (drawnEnd > lineStart && characters.at(drawnEnd - 1) == u' ')
        --drawnEnd;
    if (drawnEnd > lineStart && characters.at(drawnEnd - 1).isSpace())
        return false;
    if (drawnEnd < lineEnd) {
        const qsizetype withSpaces = glyphCount(line, lineStart, lineEnd);
        const qsizetype withoutSpaces = glyphCount(line, lineStart, drawnEnd);
        if (withSpaces == withoutSpaces + (lineEnd - drawnEnd))
            drawnEnd = lineEnd;
        else if (withSpaces != withoutSpaces)
            return false;
    }
    // Where the line drawing puts the baseline, and its underlines below it.
    const double baseline = layout.position().y() + line.y() + line.ascent();
    for (const FormatRun& run : runs) {
        const int from = std::max(run.start, lineStart);
        const int to = std::min(run.end, drawnEnd);
        if (from >= to)
            continue;
        const QList<QGlyphRun> glyphRuns = line.glyphRuns(from, to - from);
        if (glyphRuns.isEmpty())
            return false; // a run the line drawing may decorate without glyphs
        for (const QGlyphRun& glyphs : glyphRuns) {
            if (glyphs.isRightToLeft() || glyphs.overline() || glyphs.strikeOut()
                || glyphs.rawFont() != ownFonts[size_t(run.font)])
                return false;
            const QList<quint32> indexes = glyphs.glyphIndexes();
            const QList<QPointF> positions = glyphs.positions();
            if (indexes.isEmpty() || indexes.size() != positions.size())
                return false;
            PreparedGlyphRun glyphRun{.font = run.font,
                                       .foreground = run.foreground,
                                       .firstGlyph = int(text.glyphs.size()),
                                       .glyphCount = int(indexes.size()),
                                       .underlineStyle = run.underlineStyle,
                                       .underlineColor = run.underlineColor,
                                       .underlineFrom = 0,
                                       .underlineTo = 0,
                                       .baseline = baseline};
            text.glyphs.insert(text.glyphs.end(), indexes.begin(), indexes.end());
            for (const QPointF& position : positions)
                text.positions.push_back(position + layout.position());
            prepared.runs.push_back(glyphRun);
        }
    }
    // An underline runs from its item's start to the next one's, or to the end of the line's
    // drawn text, whole units each end.
    const double lineEndX = layout.position().x() + line.cursorToX(drawnEnd);
    for (size_t index = 0; index < prepared.runs.size(); ++index) {
        PreparedGlyphRun& run = prepared.runs[index];
        run.underlineFrom = std::floor(text.positions[size_t(run.firstGlyph)].x());
        run.underlineTo = std::floor(index + 1 < prepared.runs.size()
                                         ? text.positions[size_t(prepared.runs[index + 1].firstGlyph)].x()
                                         : lineEndX);
    }
    return true;
}

// The colour every character of the text takes, as the drawing's starting pen; none when some
// take none or they differ.
std::optional<QColor> commonForeground(const std::vector<std::vector<FormatRun>>& paragraphs)
{
    std::optional<QColor> common;
    for (const std::vector<FormatRun>& runs : paragraphs) {
        for (const FormatRun& run : runs) {
            if (!run.foreground || (common && *common != *run.foreground))
                return std::nullopt;
            common = run.foreground;
        }
    }
    return common;
}

} // namespace

std::shared_ptr<const PreparedText> prepareText(const AttributedString& storage, const TextContainer& container,
                                                LayoutFormatCache& formats)
{
    auto text = std::make_shared<PreparedText>();
    std::vector<QRawFont> ownFonts; // each of text->fonts in this thread's glyph tables
    std::vector<std::vector<FormatRun>> allRuns;
    QList<LayoutParagraph> paragraphs = toLayoutParagraphs(storage, &formats);
    // Laid out in the font drawing lays its lines out in, not in the one measuring may take.
    for (LayoutParagraph& paragraph : paragraphs)
        paragraph.runFont.reset();
    QTextLayout layout;
    double width = 0;
    double bottom = 0;
    for (const LayoutParagraph& paragraph : paragraphs) {
        // Options that make the line drawing show more, or less, than the runs' glyphs and colours.
        const QTextOption::Flags drawingFlags = QTextOption::ShowTabsAndSpaces
            | QTextOption::ShowLineAndParagraphSeparators | QTextOption::SuppressColors;
        if (hasSpecialCharacters(paragraph.text) || isRightToLeft(paragraph.style, paragraph.text)
            || (paragraph.option.alignment() & Qt::AlignJustify) || (paragraph.option.flags() & drawingFlags))
            return nullptr;
        // Only a print lays out ahead: without ligatures, as its drawing does.
        const ParagraphLayoutResult laidOut = layOutParagraphWithoutLigatures(layout, paragraph, container, bottom);
        const std::optional<std::vector<FormatRun>> runs = formatRuns(layout, *text, ownFonts);
        if (!runs)
            return nullptr;
        PreparedParagraph prepared;
        prepared.scale = laidOut.scale;
        // The line that passed the container's bottom is in the layout but not in the text.
        const int linesThatFit = layout.lineCount() - (laidOut.complete ? 0 : 1);
        for (int index = 0; index < linesThatFit; ++index) {
            const QTextLine line = layout.lineAt(index);
            PreparedLine preparedLine;
            preparedLine.top = layout.position().y() + line.y();
            preparedLine.height = line.height();
            if (!prepareLine(line, layout, *runs, ownFonts, *text, preparedLine))
                return nullptr;
            prepared.lines.push_back(std::move(preparedLine));
        }
        text->paragraphs.push_back(std::move(prepared));
        allRuns.push_back(std::move(*runs));
        width = std::max(width, laidOut.widestLine);
        bottom = laidOut.bottom;
        if (!laidOut.complete)
            break;
    }
    text->size = QSizeF(width, bottom);
    text->commonForeground = commonForeground(allRuns);
    return text;
}

// ---- Sharing the work ------------------------------------------------------------------------------

namespace {

enum ItemState : int { queued, preparing, prepared, takenBack };

} // namespace

struct PreparedNoteTexts::Shared {
    struct Item {
        PreparedTextRequest request;
        std::atomic<int> state{queued};
        std::shared_ptr<const PreparedText> result;
    };
    std::mutex mutex;
    std::deque<Item> items; // only the owning thread adds; an item stays where it is
    size_t next = 0;        // the first item no helper looked at
    int helpers = 0;        // helpers running
    bool stopped = false;

    // Prepares queued items until none is left (or the texts are dropped).
    void help()
    {
        LayoutFormatCache formats;
        for (;;) {
            Item* item = nullptr;
            {
                const std::lock_guard lock(mutex);
                while (!stopped && next < items.size()) {
                    Item& candidate = items[next++];
                    int expected = queued;
                    if (candidate.state.compare_exchange_strong(expected, preparing)) {
                        item = &candidate;
                        break;
                    }
                }
                if (!item) {
                    --helpers;
                    return;
                }
            }
            item->result = prepareText(item->request.storage, item->request.container, formats);
            item->state.store(prepared);
            item->state.notify_all();
        }
    }
};

PreparedNoteTexts::PreparedNoteTexts(const void* notes) : m_shared(std::make_shared<Shared>()), m_notes(notes) {}

PreparedNoteTexts::~PreparedNoteTexts()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->stopped = true;
}

int PreparedNoteTexts::add(std::vector<PreparedTextRequest> requests)
{
    Group& group = m_groups.emplace_back();
    group.items.reserve(requests.size());
    group.notes.reserve(requests.size());
    int wanted = 0;
    {
        const std::lock_guard lock(m_shared->mutex);
        for (PreparedTextRequest& request : requests) {
            group.items.emplace(drawnTextKey(request.storage, request.container), m_shared->items.size());
            if (request.note >= 0)
                group.notes.emplace(request.note, m_shared->items.size());
            m_shared->items.emplace_back().request = std::move(request);
        }
        // A helper for every 32 texts waiting (or fewer), as many as the pool gives.
        const size_t waiting = m_shared->items.size() - m_shared->next;
        wanted = std::min(std::max(textHelpersWanted(), 0), int((waiting + 31) / 32)) - m_shared->helpers;
    }
    for (int started = 0; started < wanted; ++started) {
        {
            const std::lock_guard lock(m_shared->mutex);
            ++m_shared->helpers;
        }
        if (!QThreadPool::globalInstance()->tryStart([shared = m_shared] { shared->help(); })) {
            const std::lock_guard lock(m_shared->mutex);
            --m_shared->helpers;
            break;
        }
    }
    return int(m_groups.size()) - 1;
}

void PreparedNoteTexts::drop(int group)
{
    if (group < 0 || size_t(group) >= m_groups.size())
        return;
    auto dropped = std::make_shared<std::vector<std::shared_ptr<const PreparedText>>>();
    for (const auto& [key, index] : m_groups[size_t(group)].items) {
        Shared::Item& item = m_shared->items[index];
        int expected = queued;
        item.state.compare_exchange_strong(expected, takenBack);
        if (expected == preparing)
            continue; // its helper still reads the request
        item.request = PreparedTextRequest{};
        if (item.result)
            dropped->push_back(std::move(item.result));
    }
    m_groups[size_t(group)].items = {};
    m_groups[size_t(group)].notes = {};
    // Nothing in a prepared text needs this thread to be freed (its fonts' shared data is counted
    // atomically, and any glyph tables it reached are held by this thread's font cache as well): a
    // free thread may as well give the memory back.
    QThreadPool::globalInstance()->tryStart([dropped] { dropped->clear(); });
}

std::optional<AttributedString> PreparedNoteTexts::textOfNote(const void* notes, qint64 note) const
{
    if (!notes || notes != m_notes)
        return std::nullopt;
    for (const Group& group : m_groups) {
        if (const auto found = group.notes.find(note); found != group.notes.end())
            return m_shared->items[found->second].request.storage;
    }
    return std::nullopt;
}

std::shared_ptr<const PreparedText> PreparedNoteTexts::take(const AttributedString& storage,
                                                            const TextContainer& container)
{
    const size_t key = drawnTextKey(storage, container);
    for (const Group& group : m_groups) {
        const auto [first, last] = group.items.equal_range(key);
        for (auto entry = first; entry != last; ++entry) {
            Shared::Item& item = m_shared->items[entry->second];
            int state = item.state.load();
            if (state == takenBack || !sameContainer(item.request.container, container)
                || !(item.request.storage == storage))
                continue;
            if (state == queued && item.state.compare_exchange_strong(state, takenBack))
                return nullptr;
            while (state == preparing) {
                item.state.wait(preparing);
                state = item.state.load();
            }
            return item.result;
        }
    }
    return nullptr;
}

namespace {
thread_local PreparedNoteTexts* currentTexts = nullptr;
} // namespace

PreparedNoteTexts* PreparedNoteTexts::current()
{
    return currentTexts;
}

PreparedNoteTexts::CurrentScope::CurrentScope(PreparedNoteTexts* texts) : m_previous(std::exchange(currentTexts, texts))
{
}

PreparedNoteTexts::CurrentScope::~CurrentScope()
{
    currentTexts = m_previous;
}

// ---- Drawing -------------------------------------------------------------------------------------

size_t drawnTextKey(const AttributedString& storage, const TextContainer& container)
{
    return qHashMulti(0, storage.string(), container.width, container.height, int(container.lineHeightPolicy));
}

std::optional<QRectF> visibleTextArea(const QPainter& painter)
{
    std::optional<QRectF> area;
    const QPaintEngine* engine = painter.paintEngine();
    bool invertible = false;
    const QTransform toPainter = painter.deviceTransform().inverted(&invertible);
    if (engine && invertible && !engine->systemClip().isEmpty())
        area = toPainter.mapRect(QRectF(engine->systemClip().boundingRect()));
    if (painter.hasClipping())
        area = area ? area->intersected(painter.clipBoundingRect()) : painter.clipBoundingRect();
    return area;
}

namespace {

// The raw fonts a thread drew prepared runs in. A thread that ends while the application runs
// releases them; at the end of the process they are left alone, since Qt's fonts may be gone.
struct RawFontsHolder {
    std::vector<std::pair<QFont, QRawFont>>* made = new std::vector<std::pair<QFont, QRawFont>>();
    ~RawFontsHolder()
    {
        if (QCoreApplication::instance())
            delete made;
    }
};

// The raw font of a prepared run's font on this thread, made once.
QRawFont rawFontOf(const QFont& font)
{
    thread_local RawFontsHolder holder;
    std::vector<std::pair<QFont, QRawFont>>& made = *holder.made;
    for (const auto& [known, raw] : made)
        if (known == font)
            return raw;
    if (made.size() >= 64)
        made.clear();
    made.emplace_back(font, QRawFont::fromFont(font));
    return made.back().second;
}

// An underline waiting for the end of its line, as the line drawing keeps them.
struct Underline {
    double from = 0;
    double to = 0;
    double y = 0;
    QPen pen;
};

// The underline of a run drawn in `pen`, placed and styled as the line drawing does it.
Underline underlineOf(const PreparedGlyphRun& run, const QRawFont& font, QPen pen)
{
    pen.setStyle(Qt::SolidLine);
    pen.setWidthF(font.lineThickness());
    pen.setCapStyle(Qt::FlatCap);
    // Below the text by at least the font's offset, inside the descent.
    const double offset = font.underlinePosition();
    double adjustedOffset = std::ceil(offset) + 0.5;
    if (offset <= font.descent())
        adjustedOffset = std::min(adjustedOffset, font.descent() - 0.5);
    if (run.underlineColor.isValid())
        pen.setColor(run.underlineColor);
    pen.setStyle(Qt::PenStyle(run.underlineStyle));
    return Underline{run.underlineFrom, run.underlineTo, run.baseline + adjustedOffset, pen};
}

// Draws a line's underlines: those that touch take the lowest place and the thickest pen of them.
void drawUnderlines(QPainter& painter, std::vector<Underline>& underlines)
{
    const QPen pen = painter.pen();
    for (size_t start = 0; start < underlines.size();) {
        size_t end = start + 1;
        double y = underlines[start].y;
        double width = underlines[start].pen.widthF();
        for (; end < underlines.size() && qFuzzyCompare(underlines[end - 1].to, underlines[end].from); ++end) {
            y = std::max(y, underlines[end].y);
            width = std::max(width, underlines[end].pen.widthF());
        }
        for (; start < end; ++start) {
            underlines[start].pen.setWidthF(width);
            painter.setPen(underlines[start].pen);
            painter.drawLine(QLineF(underlines[start].from, y, underlines[start].to, y));
        }
    }
    painter.setPen(pen);
    underlines.clear();
}

} // namespace

void drawPreparedText(QPainter& painter, const PreparedText& text, QPointF origin)
{
    // As drawGlyphs draws lines: the same starting pen, each run in its own colour or that pen,
    // underlines after the line's glyphs, the same lines left out.
    const QPen pen = painter.pen();
    const QTransform transform = painter.worldTransform();
    const QPen textPen = text.commonForeground ? QPen(QBrush(*text.commonForeground), 0) : QPen(Qt::black);
    painter.setPen(textPen);
    QGlyphRun glyphs;
    std::vector<Underline> underlines;
    QVarLengthArray<QRawFont, 4> rawFonts(qsizetype(text.fonts.size()));
    for (const PreparedParagraph& paragraph : text.paragraphs) {
        painter.setWorldTransform(QTransform(transform).translate(origin.x(), origin.y()).scale(1 / paragraph.scale, 1 / paragraph.scale));
        const std::optional<QRectF> shown = visibleTextArea(painter);
        for (const PreparedLine& line : paragraph.lines) {
            if (shown) {
                if (line.top + 2 * line.height < shown->top())
                    continue;
                if (line.top - line.height > shown->bottom())
                    break;
            }
            for (const PreparedGlyphRun& run : line.runs) {
                const QPen runPen = !run.foreground || run.foreground == text.commonForeground
                    ? textPen
                    : QPen(QBrush(*run.foreground), 0);
                painter.setPen(runPen);
                QRawFont& font = rawFonts[run.font];
                if (!font.isValid())
                    font = rawFontOf(text.fonts[size_t(run.font)]);
                glyphs.setRawFont(font);
                glyphs.setRawData(text.glyphs.data() + run.firstGlyph, text.positions.data() + run.firstGlyph,
                                  run.glyphCount);
                painter.drawGlyphRun(QPointF(0, 0), glyphs);
                if (run.underlineStyle != 0) {
                    underlines.push_back(underlineOf(run, font, runPen));
                    // The line drawing sets the brush and the pen aside for an underline and back,
                    // and a print engine writes its state out again for that: so is it here.
                    const QBrush brush = painter.brush();
                    painter.setBrush(Qt::NoBrush);
                    painter.setPen(underlines.back().pen);
                    painter.setPen(runPen);
                    painter.setBrush(brush);
                }
            }
            if (!underlines.empty())
                drawUnderlines(painter, underlines);
        }
    }
    painter.setWorldTransform(transform);
    painter.setPen(pen);
}

} // namespace tdr

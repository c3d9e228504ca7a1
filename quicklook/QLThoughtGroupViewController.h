#pragma once
// The preview plug-in's whole model: one board file read by itself (not through the document
// manager) into notes, connection labels and the document's display settings, shown by an
// off-screen canvas whose data source and delegate it is. The canvas asks it for every note and
// label; every question about editing, selection, dragging or menus gets an answer under which
// nothing changes, so the canvas is a read-only picture.
//
// Reading never fails: a file that cannot be read, is no XML, is refused by the XML layer (DTDs,
// entities, depth) or has another root is an empty board. Numbers are kept within the board as
// the note readers keep them. The old "pttn{…}" archived background is never unarchived.
//
// Made, used and dropped on the one thread that serves a request, which must be the thread of
// the QApplication (the canvas is a widget); it needs no preferences and no writable home.
#include "QLDisplaySettings.h"

#include "Platform/Color.h"
#include "Protocols/TDRThoughtGroupViewDataSourceDefaults.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QFont>
#include <QHash>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace tdr {

class TDRThoughtGroupView;
class XMLDocument;
class XMLElement;
struct XMLError;
struct XMLStreamedChildren;
struct QLNoteFacts;
struct QLNoteRecord;
class QLNoteRecords;

class QLThoughtGroupViewController final : public TDRThoughtGroupViewDataSourceDefaults,
                                           public TDRThoughtGroupViewDelegate {
public:
    using View = TDRThoughtGroupView;

    // Reads the board file at `path` as it parses it (QLThoughtGroupViewControllerReading.cpp);
    // anything but a regular file (a pipe, a device) is never opened and shows an empty board.
    // For a thumbnail no larger than `thumbnailBound` (a side of 0 or less bounds nothing), text
    // whose lines would stand less than a pixel high in it is laid out and drawn by estimate, not shaped
    // (TDRThoughtGroupView::setTextDetailScale); without a bound every text is laid out exactly.
    static std::unique_ptr<QLThoughtGroupViewController> initWithURL(const QString& path,
                                                                     std::optional<QSizeF> thumbnailBound = std::nullopt);
    // The same from the file's bytes.
    static std::unique_ptr<QLThoughtGroupViewController> initWithData(const QByteArray& data,
                                                                      std::optional<QSizeF> thumbnailBound = std::nullopt);

    // The scale a picture of `size` is drawn at within `bound`: at most one pixel per point, and
    // within each side of the bound that is positive (QLThoughtGroupViewControllerSizes.cpp).
    static double scaleToFit(QSizeF size, QSizeF bound);
    ~QLThoughtGroupViewController() override;
    // Takes a controller apart once its picture is answered: the canvas at once, on this thread
    // (a widget goes where it was made), the notes, texts and labels on a pool thread, so the
    // serving thread does not wait for them. The pool is drained before the application goes.
    static void dropInBackground(std::unique_ptr<QLThoughtGroupViewController> controller);
    QLThoughtGroupViewController(const QLThoughtGroupViewController&) = delete;
    QLThoughtGroupViewController& operator=(const QLThoughtGroupViewController&) = delete;

    // Whether the file was a board at all (a readable document with the right root). An empty
    // board is shown either way; the commands write no picture for what is not a board.
    bool didReadDocument() const { return m_didReadDocument; }
    // Why the file did not parse, as the parser says it (a refused nesting depth names the
    // limit), or why a board was not read whole: it passed the notes, the length of a text or the
    // connections a picture is made of, which the reason names. Empty when it was read, board or not.
    const QString& readFailure() const { return m_readFailure; }
    // A board that passed those bounds: nothing of it is drawn.
    bool refusedBoard() const { return m_didReadDocument && !m_readFailure.isEmpty(); }

    TDRThoughtGroupView& thoughtGroupView() const { return *m_thoughtGroupView; }
    const QFont& defaultFont() const { return m_defaultFont; }
    const std::optional<Color>& defaultTextColor() const { return m_defaultTextColor; }
    bool usesRightToLeftTextDirection() const { return m_usesRightToLeftTextDirection; }
    // The notes' rectangle plus 10 points on every side.
    QSizeF previewSize() const { return m_previewSize; }
    // 4:3, 50 points larger than the preview in its limiting direction.
    QSizeF thumbnailSize() const { return m_thumbnailSize; }

    qint64 notesCount() const;
    // The unique id of the note at the index; none outside the notes.
    std::optional<qint64> uniqueIDOfNoteAtIndex(qint64 index) const;
    // "smaller,larger" of the two notes' unique ids; none outside the notes.
    std::optional<QString> labelKeyForConnectionBetweenNoteAtIndex(qint64 index, qint64 otherIndex) const;

    // Fill the size's rectangle with the background, then draw the notes 10 points from the top
    // left (the preview) or centred (the thumbnail). The painter's state is unchanged afterwards.
    void drawDocumentPreviewInContext(QPainter& painter);
    void drawDocumentThumbnailInContext(QPainter& painter);

    // ---- Data source (QLThoughtGroupViewControllerAnswers.cpp) --------------------------------------
    qint64 numberOfNotesInThoughtGroupView(View& view) override;
    QPointF positionOfNoteAtIndex(View& view, qint64 index) override;
    QString stringValueForNoteAtIndex(View& view, qint64 index) override;
    void setStringValue(View& view, const QString& string, qint64 index) override;
    void setStringValues(View& view, const QStringList& strings, const IndexSet& indexes) override;
    AttributedString attributedStringValueForNoteAtIndex(View& view, qint64 index) override;
    void setAttributedStringValue(View& view, const AttributedString& string, qint64 index) override;
    void setAttributedStringValues(View& view, const std::vector<AttributedString>& strings,
                                   const IndexSet& indexes) override;
    bool isBackgroundShapeAtIndex(View& view, qint64 index) override;
    bool isImageNoteAtIndex(View& view, qint64 index) override;
    std::optional<Image> imageForNoteAtIndex(View& view, qint64 index, std::optional<QString>* filename) override;
    double widthOfNoteAtIndex(View& view, qint64 index) override;
    double heightOfBackgroundShapeAtIndex(View& view, qint64 index) override;
    double fontSizeOfNoteAtIndex(View& view, qint64 index) override;
    std::optional<IndexSet> connectionsForNoteAtIndex(View& view, qint64 index) override;
    std::optional<AttributedString> attributedLabelForConnectionFromNoteIndex(View& view, qint64 fromIndex,
                                                                              qint64 toIndex) override;
    // No note is ever made: -1.
    qint64 newNoteAtPosition(View& view, QPointF position, double width,
                             const std::optional<IndexSet>& connectToNotesAtIndexes, qint64 nearestConnectedNoteIndex,
                             bool replaceExistingConnections,
                             TDRThoughtGroupViewConstants::NoteConnectionStyle connectionType) override;
    std::vector<qint64> shouldUseTopToBottomNoteIndexOrder(View& view, const std::vector<qint64>& indexes) override;

    // ---- Delegate -------------------------------------------------------------------------------------
    qint64 willClickSelectedNoteAtIndex(View& view, qint64 index) override;
    void thoughtGroupViewSelectionDidChange(const Notification& notification) override;
    std::optional<IndexSet> shiftClickSelectionForClickOnNoteAtIndex(View& view, qint64 index) override;
    qint64 nextNoteToSelectInDirection(View& view, TDRThoughtGroupViewConstants::TextDirection direction) override;
    void noteEditorDidChangeHeightAtIndex(View& view, qint64 index, double baselineChange) override;
    std::optional<QFont> thoughtGroupViewShouldChangeSelectedFont(View& view, bool& isMultiple) override;
    void willStartResizingNoteAtIndex(View& view, qint64 index) override;
    void didEndResizingNoteAtIndex(View& view, qint64 index) override;
    std::optional<Color> textColorForNoteAtIndex(View& view, qint64 index) override;
    qint64 borderThicknessForNoteAtIndex(View& view, qint64 index) override;
    NoteBorderStyle borderTypeForNoteAtIndex(View& view, qint64 index) override;
    std::optional<Color> borderColorForNoteAtIndex(View& view, qint64 index) override;
    std::optional<Color> fillColorForNoteAtIndex(View& view, qint64 index) override;
    NSTextAlignment textAlignmentForNoteAtIndex(View& view, qint64 index) override;
    bool autoSizingCanChangeHorizontalPositionOfNoteAtIndex(View& view, qint64 index) override;
    double textIndentForNoteAtIndex(View& view, qint64 index) override;
    double defaultIndentIntervalForThoughtGroupView(View& view) override;
    bool canIndentNotesAtIndexes(View& view, const IndexSet& indexes) override;
    ArrowStyle arrowStyleForLineFromNoteAtIndex(View& view, qint64 fromIndex, qint64 toIndex) override;
    void textColorDidChangeToColor(View& view, const Color& color, qint64 index) override;
    bool fadeNoteAtIndex(View& view, qint64 index) override;
    bool noteHasShadowAtIndex(View& view, qint64 index) override;
    std::unique_ptr<QMenu> contextualMenuForNoteIndexes(View& view, const IndexSet& indexes,
                                                        const QContextMenuEvent& event) override;
    std::optional<QString> toolTipForNoteAtIndex(View& view, qint64 index) override;
    bool shouldEditNoteAtIndex(View& view, qint64 index) override;
    void didEndEditingNoteAtIndex(View& view, qint64 index) override;
    void noteEditorDidReadSelectionFromPasteboard(View& view, TDRNoteEditor& textView) override;
    void thoughtGroupViewDidReceiveReturnKeyEvent(View& view, Qt::KeyboardModifiers modifierFlags) override;
    void didReceiveTabKeyEvent(View& view, bool isBackTab, const IndexSet& indexes) override;
    void noteEditorDidRefusePaste(View& view, TDRNoteEditor& textView, const PasteRefusal& refusal) override;

private:
    QLThoughtGroupViewController();
    // The steps of reading (QLThoughtGroupViewControllerReading.cpp): the parse of the file or of
    // its bytes, handing out the children it is given.
    using Parse = std::function<std::optional<XMLDocument>(const XMLStreamedChildren&, XMLError*)>;
    // `guess`: the display settings guessed before the parse (QLDisplaySettings.h), under which the
    // notes' display strings are made as they are read.
    static std::unique_ptr<QLThoughtGroupViewController> make(const Parse& parse, std::optional<QSizeF> thumbnailBound,
                                                              std::optional<QLDisplaySettings> guess);
    void read(const Parse& parse);
    // Keeps the reason and drops the notes: a board past a bound is not drawn.
    void refuse(const QString& reason);
    // The characters of the notes' texts that are not below a pixel at the scale, counted up to
    // just past the most a thumbnail lays out.
    qsizetype legibleCharactersAt(double pixelsPerPoint) const;
    void readSettings(const XMLElement& root);
    void prepareCanvas();
    // The sizes of the preview and the thumbnail (QLThoughtGroupViewControllerSizes.cpp).
    void computeSizes();
    static QSizeF previewSizeFor(const QRectF& notes);
    static QSizeF thumbnailSizeFor(const QRectF& notes);
    // What the notes cover before any text is laid out: their top-left corners and widths, and the
    // shapes' frames. The laid-out notes cover at least this much.
    QRectF extentBeforeLayout();
    void draw(QPainter& painter, QSizeF size, bool centred);

    bool m_didReadDocument = false;
    QString m_readFailure;
    QFont m_defaultFont;
    bool m_hasDefaultFont = false;
    std::optional<Color> m_defaultTextColor;
    bool m_usesRightToLeftTextDirection = false;
    // The notes' rectangle the sizes were worked out from, where the board is drawn from.
    QRectF m_notesRect;
    QSizeF m_previewSize;
    QSizeF m_thumbnailSize;
    // The notes read (QLNoteRecord.h), in the canvas's order: shapes first. What the canvas asks
    // of every note on each pass lies side by side in the facts, so a pass does not visit the rest.
    std::vector<QLNoteFacts> m_facts;
    std::unique_ptr<QLNoteRecords> m_records;
    std::optional<QLDisplaySettings> m_displayGuess;
    std::vector<std::optional<IndexSet>> m_connectedIndexes;
    const QLNoteFacts* factsAtIndex(qint64 index) const;
    const QLNoteRecord* recordAtIndex(qint64 index) const;
    // For each connected id in ascending order, the index of the first note with that id; none
    // when the note has no connections.
    std::optional<IndexSet> indexesOfConnectedNotes(const QLNoteRecord& note) const;
    // Each unique id with the index of its first note, ascending by id: a set's ids are found run
    // by run, however many a run names.
    std::vector<std::pair<qint64, qint64>> m_firstIndexOfID;
    // The labels by the ids of their two notes, smaller first (compared unsigned).
    using LabelIDs = std::pair<quint64, quint64>;
    QHash<LabelIDs, QString> m_labels;
    std::optional<LabelIDs> labelIDsBetweenNoteAtIndex(qint64 index, qint64 otherIndex) const;
    // Last, so it goes first: it holds this controller as its data source and delegate.
    std::unique_ptr<TDRThoughtGroupView> m_thoughtGroupView;
};

} // namespace tdr

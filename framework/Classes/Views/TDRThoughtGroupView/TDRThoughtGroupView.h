#pragma once
// The board view. It owns no board data: everything about notes comes from its data source and
// its delegate, note by note, and every change it calls for goes back to them. Its properties
// configure how the board is laid out, drawn and edited, and hold the transient state of drawing,
// zooming, dragging and editing.
//
// Geometry is in board points, y down. The widget is the board frame (boardFrame(), board points)
// times the scale, clamped to Qt's largest widget size. Assigning a property either only stores
// it, redraws the whole view, or reloads (settings that change layout); the text-checking switches
// are copied to the in-place note editor. Of the properties only isZooming publishes its changes
// (Observable). Notifications go to the default centre with the canvas as sender
// (static_cast<const void*>(canvas pointer)). Main thread only.
//
// Files: TDRThoughtGroupView.cpp (the model's and the scroll view's interfaces) and one
// TDRThoughtGroupView<Concern>.cpp per concern (Properties, Construction, Scrolling, Deleting, …);
// the blocks below name the file that holds their members. Most concerns are collaborators the
// canvas owns, each with its state and code behind its own header (TDRCanvas<Concern>.h, made in
// ...Construction.cpp, reached through an accessor named for it): docs/ARCHITECTURE.md's code map.
#include "Classes/Views/TDRThoughtGroupView/TDRCanvasDrawingOptions.h"
#include "Classes/Views/TDRThoughtGroupView/TDRTGVConstants.h"
#include "Platform/AttributedString.h"
#include "Platform/Color.h"
#include "Platform/IndexSet.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Observable.h"
#include "Platform/TextAttributes.h"
#include "Protocols/DragScrollClient.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <QCursor>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QContextMenuEvent;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QFocusEvent;
class QInputEvent;
class QKeyEvent;
class QJsonObject;
class QJsonValue;
class QMenu;
class QMouseEvent;
class QTransform;
class QWheelEvent;
class QWindow;

namespace tdr {

struct TDRDropInfo;
class AttributedString;
class BezierPath;
class MQDraggableScrollView;
class MQNotificationPanel;
class MeasuredHeightMemo;
struct MeasuredText;
class SpatialRectIndex;
class TDRAccessibilityElement;
class TDRCanvasAccessibility;
class TDRCanvasBoardLayout;
class TDRCanvasAutoFit;
class TDRCanvasBackgroundShapes;
class TDRCanvasDragAndDrop;
class TDRCanvasEditSession;
class TDRCanvasHitTesting;
class TDRCanvasFrameFollowing;
class TDRCanvasHover;
class TDRCanvasKeyboard;
class TDRCanvasKeyboardMoves;
class TDRCanvasMousePress;
class TDRCanvasNoteIndexes;
class TDRCanvasNoteOrders;
class TDRCanvasNoteDrawing;
class TDRCanvasRenderer;
class TDRCanvasResizing;
class TDRCanvasSelection;
class TDRCanvasSlideShow;
class TDRCanvasZoom;
class TDRNoteEditor;
class TDRRandomNotesManager;
class TDRThoughtGroupViewDataSource;
class TDRThoughtGroupViewDelegate;
class UndoManager;
enum class MQNotificationPanelVerticalAlignment : int;
struct ValidatedUserInterfaceItem;

// The selection commands of the Edit menu.
enum class TDRNoteSelection { selectAll, deselectAll, inverse };

class TDRThoughtGroupView : public QWidget,
                            public TDRThoughtGroupViewConstants,
                            public Observable,
                            public TDRThoughtGroupViewCoordinatorInterface,
                            public DragScrollClient {
    Q_OBJECT
public:
    // A canvas with a zero frame.
    explicit TDRThoughtGroupView(QWidget* parent = nullptr);
    // A canvas whose board frame is `frame` (board points); the widget takes that geometry.
    explicit TDRThoughtGroupView(const QRectF& frame, QWidget* parent = nullptr);
    ~TDRThoughtGroupView() override;

    // Origin at the top left, y down; the canvas paints all of itself.
    bool isFlipped() const { return true; }
    bool isOpaque() const { return true; }

    // ---- Properties, in their published order (what each setter does: ...Properties.cpp) ---------

    // Display only (note-style previews): no edit notification, selection, zoom or focus.
    bool isStaticPreview() const override { return m_isStaticPreview; }
    void setIsStaticPreview(bool preview);
    // A random id made with the canvas, never changed.
    QUuid id() const override { return m_id; }
    // Stored only; nothing consults it.
    bool allowsRichTextFormatting() const { return m_allowsRichTextFormatting; }
    void setAllowsRichTextFormatting(bool allows) { m_allowsRichTextFormatting = allows; }
    // The pattern background faded to min(0.4, fadeFactor); none without a pattern background.
    const std::optional<Color>& selectedFadedPatternColor() const { return m_selectedFadedPatternColor; }
    // The note the selection started from; -1 for none. Kept by selectNoteIndexes.
    qint64 firstSelectedNoteIndex() const override { return m_firstSelectedNoteIndex; }
    void setFirstSelectedNoteIndex(qint64 index) { m_firstSelectedNoteIndex = index; }
    // The single in-place editor; assigning only stores (TDRCanvasEditSession.h).
    TDRNoteEditor* noteEditor() const override;
    void setNoteEditor(TDRNoteEditor* editor);
    bool returnEndsEditing() const { return m_returnEndsEditing; }
    void setReturnEndsEditing(bool ends) { m_returnEndsEditing = ends; }
    // The quick zoom's state and record, and isZooming, published (TDRCanvasZoom.h).
    bool isQuickZooming() const { return m_isQuickZooming; }
    void setIsQuickZooming(bool zooming) { m_isQuickZooming = zooming; }
    bool isZooming() const { return m_isZooming; }
    void setIsZooming(bool zooming) { announceAndStore(isZoomingStream, m_isZooming, zooming); }
    Publisher<bool> isZoomingPublisher() { return publisher(isZoomingStream); }
    const std::optional<double>& preQuickZoomScaleFactor() const { return m_preQuickZoomScaleFactor; }
    void setPreQuickZoomScaleFactor(std::optional<double> scale) { m_preQuickZoomScaleFactor = scale; }
    const std::optional<QRectF>& preQuickZoomVisibleRect() const { return m_preQuickZoomVisibleRect; }
    void setPreQuickZoomVisibleRect(std::optional<QRectF> rect) { m_preQuickZoomVisibleRect = rect; }
    // The canvas that is printed or exported: no margin around the notes, zoom only stores.
    bool isForPrinting() const { return m_isForPrinting; }
    void setIsForPrinting(bool forPrinting) { m_isForPrinting = forPrinting; }
    bool autoSizesNotes() const override { return m_autoSizesNotes; }
    void setAutoSizesNotes(bool autoSizes) { m_autoSizesNotes = autoSizes; }
    bool isAutoSizingNote() const override { return m_isAutoSizingNote; }
    void setIsAutoSizingNote(bool autoSizing) override { m_isAutoSizingNote = autoSizing; }
    bool drawsPrintingGuides() const { return m_drawsPrintingGuides; }
    void setDrawsPrintingGuides(bool draws) { m_drawsPrintingGuides = draws; }
    // Stored only: no redraw, no notification (selectNoteIndexes does those).
    IndexSet selectedNoteIndexes() const override { return m_selectedNoteIndexes; }
    void setSelectedNoteIndexes(const IndexSet& indexes) { m_selectedNoteIndexes = indexes; }
    bool printsBackground() const override { return m_printsBackground; }
    void setPrintsBackground(bool prints) { m_printsBackground = prints; }
    bool printIgnoresFading() const { return m_printIgnoresFading; }
    void setPrintIgnoresFading(bool ignores) { m_printIgnoresFading = ignores; }
    bool printAutoFitsToOnePage() const { return m_printAutoFitsToOnePage; }
    void setPrintAutoFitsToOnePage(bool fits) { m_printAutoFitsToOnePage = fits; }
    // The data source's count; 0 without a data source.
    qint64 numberOfNotes() const;
    // 0 ..< numberOfNotes; empty when the count is below 1.
    IndexSet allNoteIndexes() const;
    // Whether the data source reports any note as an image note; false without a data source.
    bool hasImages() const;
    bool hasSelection() const { return !m_selectedNoteIndexes.isEmpty(); }
    // Reloads; the editor takes it only when it is made.
    bool isRichText() const override { return m_isRichText; }
    void setIsRichText(bool richText);
    // Redraws; drawing then veils the board.
    bool usesDisabledAppearance() const { return m_usesDisabledAppearance; }
    void setUsesDisabledAppearance(bool uses);
    // The scale differs from 1 and is above 0.
    bool isScaled() const { return m_scaleFactor != 1.0 && m_scaleFactor > 0.0; }
    // Redraws.
    bool usesDashesForLinesWithoutArrows() const { return m_usesDashesForLinesWithoutArrows; }
    void setUsesDashesForLinesWithoutArrows(bool uses);
    // A plain colour or a pattern of a picture; see TDRThoughtGroupViewBackground.cpp.
    Color backgroundColor() const override { return m_backgroundColor; }
    void setBackgroundColor(const Color& color) override;
    // The note edited in place, -1 for none; a change is posted before it is stored.
    qint64 editedNoteIndex() const override { return m_editedNoteIndex; }
    void setEditedNoteIndex(qint64 index);
    // Switching editing off ends an edit in progress; the editor follows the value.
    bool isEditable() const override { return m_isEditable; }
    void setIsEditable(bool editable) override;
    // The user's print-header-and-footer default ("NSPrintHeaderAndFooter"); not kept here.
    bool printsHeaderAndFooter() const;
    void setPrintsHeaderAndFooter(bool prints);
    // Held strongly; a delegate hears every selection change, and setting one reloads.
    const std::shared_ptr<TDRThoughtGroupViewDelegate>& delegate() const override { return m_delegate; }
    void setDelegate(std::shared_ptr<TDRThoughtGroupViewDelegate> delegate) override;
    // Held strongly; setting it reloads.
    const std::shared_ptr<TDRThoughtGroupViewDataSource>& dataSource() const override { return m_dataSource; }
    void setDataSource(std::shared_ptr<TDRThoughtGroupViewDataSource> dataSource) override;
    // Reloads, then gives the editor the compatibility or the latest typesetter behaviour.
    bool uses10_2CompatibilityTypesetterBehavior() const override { return m_uses10_2CompatibilityTypesetterBehavior; }
    void setUses10_2CompatibilityTypesetterBehavior(bool uses);
    // Reloads.
    bool usesRightToLeftTextDirection() const override { return m_usesRightToLeftTextDirection; }
    void setUsesRightToLeftTextDirection(bool uses) override;
    // Movement mode; a real change shows the mode panel and is posted (TDRCanvasKeyboardMoves.h).
    bool arrowKeysMoveNotes() const override { return m_arrowKeysMoveNotes; }
    void setArrowKeysMoveNotes(bool moves);
    // Initially the default font at its own size. Ends an edit in progress, then reloads.
    const TextAttributes& defaultNoteAttributes() const override { return m_defaultNoteAttributes; }
    void setDefaultNoteAttributes(const TextAttributes& attributes) override;
    // At least 20 (a smaller value, or none, becomes 20); no reload.
    double defaultNoteWidth() const override { return m_defaultNoteWidth; }
    void setDefaultNoteWidth(double width);
    // defaultNoteWidth × 1.5 wide, defaultNoteWidth high.
    QSizeF defaultBackgroundShapeSize() const override { return QSizeF(m_defaultNoteWidth * 1.5, m_defaultNoteWidth); }
    // The scale and its limits; the rules are TDRCanvasZoom's (TDRCanvasZoom.h).
    double scaleFactor() const override { return m_scaleFactor; }
    double maximumScaleFactor() const { return m_maximumScaleFactor; }
    void setMaximumScaleFactor(double maximum);
    double minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(double minimum);
    // The inset of note text; reloads.
    QSizeF textNotePadding() const override { return m_textNotePadding; }
    void setTextNotePadding(const QSizeF& padding) override;
    // Opacity of faded notes and lines; re-fades the pattern background, then redraws.
    double fadeFactor() const { return m_fadeFactor; }
    void setFadeFactor(double factor);
    // The page of the page guides; redraws.
    QSizeF paperSize() const { return m_paperSize; }
    void setPaperSize(const QSizeF& size);
    // Where dropped notes land relative to the pointer: dragImagePointOffset.
    QSizeF dropPositionOffset() const;
    // The seven text-checking switches; each is copied to the editor.
    bool isContinuousSpellCheckingEnabled() const override { return m_isContinuousSpellCheckingEnabled; }
    void setIsContinuousSpellCheckingEnabled(bool enabled) override;
    bool isGrammarCheckingEnabled() const override { return m_isGrammarCheckingEnabled; }
    void setIsGrammarCheckingEnabled(bool enabled) override;
    bool automaticSpellingCorrectionEnabled() const override { return m_automaticSpellingCorrectionEnabled; }
    void setAutomaticSpellingCorrectionEnabled(bool enabled) override;
    bool automaticInsertAndDeleteEnabled() const override { return m_automaticInsertAndDeleteEnabled; }
    void setAutomaticInsertAndDeleteEnabled(bool enabled) override;
    bool automaticQuoteSubstitutionEnabled() const override { return m_automaticQuoteSubstitutionEnabled; }
    void setAutomaticQuoteSubstitutionEnabled(bool enabled) override;
    bool automaticDashSubstitutionEnabled() const override { return m_automaticDashSubstitutionEnabled; }
    void setAutomaticDashSubstitutionEnabled(bool enabled) override;
    bool automaticTextReplacementEnabled() const override { return m_automaticTextReplacementEnabled; }
    void setAutomaticTextReplacementEnabled(bool enabled) override;
    // Redraws.
    bool drawsPageGuides() const override { return m_drawsPageGuides; }
    void setDrawsPageGuides(bool draws) override;
    // Emptied by every layout and rebuilt on demand (TDRCanvasAccessibility.h).
    using AccessibilityElements = std::vector<std::shared_ptr<TDRAccessibilityElement>>;
    const std::optional<AccessibilityElements>& accessibilityElements() const;
    void setAccessibilityElements(std::optional<AccessibilityElements> elements);
    // The editor's own undo history, emptied when an edit ends (TDRCanvasEditSession.h).
    UndoManager* noteUndoManager() const { return m_noteUndoManager.get(); }
    // Raised while the scale setter resizes the canvas (TDRCanvasZoom.h).
    bool isScaling() const;
    void setIsScaling(bool scaling);
    bool isDragScrolling() const { return m_isDragScrolling; }
    void setIsDragScrolling(bool dragScrolling) { m_isDragScrolling = dragScrolling; }
    bool isTiling() const { return m_isTiling; }
    void setIsTiling(bool tiling) { m_isTiling = tiling; }
    // Whether the editor counts as active; made on first use, replaceable (...NoteEditor.cpp).
    const std::function<bool()>& isNoteEditorEditing();
    void setIsNoteEditorEditing(std::function<bool()> test) { m_isNoteEditorEditing = std::move(test); }
    // Pixels per point below which text is estimated and drawn as bars (TDRCanvasRenderer.h).
    std::optional<double> textDetailScale() const;
    void setTextDetailScale(std::optional<double> pixelsPerPoint);

    // The frame of every note by index, from the last layout (board points).
    const BlockList<QRectF>& allNoteRects() const override { return laidOutRects(); }
    // The rectangles after any layout still waiting (see setNeedsLayout).
    const BlockList<QRectF>& laidOutRects() const;
    BlockList<QRectF>& laidOutRects();
    void setAllNoteRects(std::vector<QRectF> rects);

    // The note under the pointer, -1 for none (TDRCanvasHover.h).
    qint64 mouseOverIndex() const { return m_mouseOverIndex; }
    void setMouseOverIndex(qint64 index) { m_mouseOverIndex = index; }
    // A pattern background (and, when printing, printsBackground) shows.
    bool isPatternBackgroundVisible() const;
    // Forwarded to their collaborators: the pinch, the marquee, the tool tips, the edit, the drag.
    double pinchZoomFactor() const;
    void setPinchZoomFactor(double factor);
    bool isInMacOSMarqueeSelection() const;
    void setIsInMacOSMarqueeSelection(bool inMarquee);
    QRectF marqueeSelectionBounds() const;
    void setMarqueeSelectionBounds(const QRectF& bounds);
    const QHash<QString, qint64>& toolTipInfo() const;
    void setToolTipInfo(QHash<QString, qint64> info);
    bool noteEditorFontSizeDidChangeWhileEditing() const;
    void setNoteEditorFontSizeDidChangeWhileEditing(bool changed);
    QSizeF dragImagePointOffset() const;
    void setDragImagePointOffset(const QSizeF& offset);
    qint64 draggedNoteIndex() const;
    void setDraggedNoteIndex(qint64 index);
    qint64 dropOnIndex() const;
    void setDropOnIndex(qint64 index);
    // The diagonal resize cursors, each picture looked up once (TDRCanvasHover.h).
    std::optional<QCursor> resizeTopLeftBottomRightCursor() const;
    std::optional<QCursor> resizeTopRightBottomLeftCursor() const;
    void setResizeTopLeftBottomRightCursor(std::optional<QCursor> cursor);
    void setResizeTopRightBottomLeftCursor(std::optional<QCursor> cursor);
    // Drawing goes to a printer, a PDF writer or an image marked as print output.
    bool isPrinting() const;
    // Setting it starts the slide show; clearing it only stores (TDRCanvasSlideShow.h).
    bool isShowingSlideShow() const;
    void setIsShowingSlideShow(bool showing);
    // White while printing without the background; else backgroundColor.
    Color canvasColor() const;
    // The step of zooming in and out.
    double defaultZoomScaleQuantity() const { return 0.1; }
    // Adds or drops the per-note hover areas.
    bool showsNoteBoundariesOnMouseOver() const { return m_showsNoteBoundariesOnMouseOver; }
    void setShowsNoteBoundariesOnMouseOver(bool shows);
    // Redraws; connection ends then move towards the facing edges.
    bool connectionsPointToEdges() const { return m_connectionsPointToEdges; }
    void setConnectionsPointToEdges(bool toEdges);

    // ---- Board frame and zoom --------------------------------------------------------------------

    // The board's extent (board points); setting clamps it and resizes the widget (...View.cpp).
    QRectF boardFrame() const;
    void setBoardFrame(const QRectF& frame);

    // ---- Zoom (TDRCanvasZoom.h, forwarded) ----------------------------------------------------------

    TDRCanvasZoom& zoom() const;
    // Applies a scale; see TDRCanvasZoom::setScaleFactor.
    void setScaleFactor(double scale, bool maintainLimits = true, bool maintainCentre = false);
    // The zoom commands and the slider's action; see TDRCanvasZoom.h.
    void changeScaleFactor(std::optional<double> sliderValue);
    void resetScaleFactor(const ValidatedUserInterfaceItem* sender = nullptr);
    void zoomToActualSize(const ValidatedUserInterfaceItem* sender = nullptr);
    void zoomIn(const ValidatedUserInterfaceItem* sender = nullptr);
    void zoomOut(const ValidatedUserInterfaceItem* sender = nullptr);
    void zoomToFit(const ValidatedUserInterfaceItem* sender = nullptr);
    void zoomToFitSelection(const ValidatedUserInterfaceItem* sender = nullptr);
    // Fits a board rectangle into the visible area; see TDRCanvasZoom::scaleAndCenter.
    void scaleAndCenter(const QRectF& rect);
    // The scale equals scaleFactor in thousandths; see TDRCanvasZoom::scaleMatchesCurrentScaleFactor.
    bool scaleMatchesCurrentScaleFactor(double scale) const;

    // ---- Random notes and the slide show (TDRCanvasSlideShow.h, forwarded) -------------------------

    TDRCanvasSlideShow& slideShow() const;
    using RandomNotesManager = TDRRandomNotesManager;
    // The random zoom's and the slide show's shuffled passes; see TDRCanvasSlideShow.h.
    const std::shared_ptr<RandomNotesManager>& randomZoomNotesManager();
    void setRandomZoomNotesManager(std::shared_ptr<RandomNotesManager> manager);
    const std::shared_ptr<RandomNotesManager>& randomSlideShowNotesManager();
    void setRandomSlideShowNotesManager(std::shared_ptr<RandomNotesManager> manager);
    // The random zoom and the slide show's commands and steps; see TDRCanvasSlideShow.h.
    void zoomToRandom(const ValidatedUserInterfaceItem* sender = nullptr);
    void toggleSlideShow(const ValidatedUserInterfaceItem* sender = nullptr);
    void playSlideShow();
    void showSlide(qint64 index);
    using SlideShowScheduler = std::function<void(double delay, std::function<void()> step)>;
    void setSlideShowScheduler(SlideShowScheduler scheduler);
    static constexpr double slideShowInterval = 3.0;

    // ---- Selection and the marquee (TDRCanvasSelection.h) ------------------------------------------

    TDRCanvasSelection& selection() const;
    // The one way the selection changes; see TDRCanvasSelection::selectNoteIndexes.
    void selectNoteIndexes(const std::optional<IndexSet>& indexes, bool extend = false) override;
    // The menu actions: select all, deselect all, inverse; the sender is ignored.
    void selectAll(const ValidatedUserInterfaceItem* sender = nullptr);
    void deselectAll(const ValidatedUserInterfaceItem* sender = nullptr);
    void inverseSelection(const ValidatedUserInterfaceItem* sender = nullptr);
    // Hands the selection's font to the shared FontManager, as the delegate gives it.
    void updateSelectedFont() override;
    // A marquee drag's steps; see TDRCanvasSelection::beginMarqueeSelection.
    IndexSet beginMarqueeSelection();
    void marqueeSelection(const QMouseEvent& event, QPointF originalMouseLocation, const IndexSet& originalSelection,
                          SelectionType selectionType);
    void endMarqueeSelection(const IndexSet& originalSelection);

    // ---- Appearance ------------------------------------------------------------------------------

    // Runs the colour provider under the canvas's own appearance and answers that colour. Qt 6.4
    // has no per-widget appearance, so the provider runs twice, as it would with one, and the
    // second answer counts.
    template <typename Provider>
    auto performAsCurrentDrawingAppearance(Provider&& provider) -> decltype(provider())
    {
        (void)provider();
        return provider();
    }

    // ---- Note text attributes (TDRThoughtGroupViewNoteAttributes.cpp) -----------------------------
    // Answered afresh from the data source, the delegate and the canvas's settings on every call.

    // The shape question first: a record that claims to be a shape and a picture is a shape.
    // Text without a data source.
    NoteType noteType(qint64 index) const;
    // The default attributes with the note's font size (fontWithSize of their font, or of the
    // default font), the delegate's text colour, and a paragraph style of their own carrying the
    // delegate's alignment as given and its indent when above -1. defaultNoteAttributes() itself
    // never changes.
    TextAttributes attributesForNote(qint64 index) const;
    // The default attributes' text colour; else the contrasting label colour of the note's fill;
    // else black on a pattern background, or the contrasting colour of the background.
    Color defaultTextColorForNote(qint64 index) const;
    // The delegate's alignment with natural resolved by the writing direction; never natural.
    NSTextAlignment textAlignment(qint64 index) const;
    // The full height of a new one-line note ("H" plus the vertical padding) in the default
    // attributes at the size (12 for 0 or less), at the default note's text width; none when no
    // font can be made.
    std::optional<double> defaultNewNoteHeight(double fontSize) const override;
    // The same in the default attributes as they are.
    double defaultNewNoteHeight() const override;

    // ---- Note rectangles and heights (TDRCanvasBoardLayout.h, forwarded) ---------------------------

    // The layout's own state and code: the rectangles, tiling, the layout that waits, measuring.
    TDRCanvasBoardLayout& layout() const;
    // A note's laid-out rectangle by its kind; see TDRCanvasBoardLayout::rectForNote.
    std::optional<QRectF> rectForNote(qint64 index, const QRectF& partialRect, bool returnsIntegralRect) const;
    // A picture note's rectangle; see TDRCanvasBoardLayout::rectForImageNote.
    std::optional<QRectF> rectForImageNote(qint64 index, const QRectF& partialNoteRect, bool returnsIntegralRect) const;
    // A background shape's rectangle; see TDRCanvasBoardLayout::rectForBackgroundShape.
    QRectF rectForBackgroundShape(qint64 index, const QRectF& partialNoteRect) const;
    // A plain text note's rectangle; see TDRCanvasBoardLayout::rectForPlainTextNote.
    std::optional<QRectF> rectForPlainTextNote(qint64 index, const QRectF& partialNoteRect) const;
    // Whether a text note `width` wide has the width auto-fit gives `text`, to whole points (what
    // the file records); given the text's drawing width when known already.
    bool fitsTextInWholePoints(const MeasuredText& text, std::optional<double> drawingWidth, double width) const;
    // The rectangle a note's border drawing covers around its rectangle.
    QRectF boundsForNote(qint64 index, const QRectF& noteRect) const;
    // The same around the laid-out rectangle; an index without one grows the zero rectangle.
    QRectF boundsForNote(qint64 index) const;
    // The laid-out rectangle; the zero rectangle for an index outside the laid-out notes.
    QRectF rectOfNote(qint64 index) const { return rectOfNoteAtIndex(index); }
    double heightForNote(qint64 index, double newWidth) const override;
    double widthForNote(const AttributedString& string, double maxWidth) const override;
    // "H" in the attributes at the text width, plus the vertical padding.
    double heightForNote(const TextAttributes& attributes, double width) const;
    // A text's height at a note width; see TDRCanvasBoardLayout::heightForNote.
    double heightForNote(const AttributedString& string, double width) const;
    // Jagged and cloud outlines take extra horizontal room.
    static bool borderTypeRequiresShapeXPadding(NoteBorderStyle borderType);

    // ---- Reloading and tiling (TDRCanvasBoardLayout.h, forwarded) ---------------------------------

    // Lays every note out and sizes the board frame; see TDRCanvasBoardLayout::tile.
    void tile();
    void reloadNote(qint64 index, QPointF newPosition, double width) override;
    void reloadNotesAt(const std::vector<qint64>& indexes, const std::vector<QPointF>& positions,
                       const std::vector<double>& widths) override;
    double relaidHeightOfNote(qint64 index, double width) const override;
    void reloadNotes(const IndexSet& indexes) override;
    bool reloadChangedTexts(const IndexSet& changed, const IndexSet& exact) override;
    void measureNotes(const IndexSet& indexes) override;
    bool notesWereInserted(const IndexSet& indexes) override;
    bool notesWereRemoved(const IndexSet& indexes) override;
    bool connectionsDidChange(const IndexSet& indexes) override;
    void setNeedsLayout() override;
    void setNeedsLayout(const IndexSet& indexes) override;
    void layoutIfNeeded() override;
    // Whether a layout waits for the end of an edit run; see TDRCanvasBoardLayout::needsLayout.
    bool needsLayout() const;
    // The heights remembered between layouts; see TDRCanvasBoardLayout::heightMemo.
    const MeasuredHeightMemo* heightMemo() const;
    // Measuring notes out of view after the first frame; see TDRCanvasBoardLayout::measuresOffscreenNotesLater.
    bool measuresOffscreenNotesLater() const;
    void setMeasuresOffscreenNotesLater(bool later);
    // Some rectangles hold provisional heights; see TDRCanvasBoardLayout::hasProvisionalLayout.
    bool hasProvisionalLayout() const;
    // Lays the board out exactly and reloads; see TDRCanvasBoardLayout::completeLayout.
    void completeLayout();

    // Reloads asked for while a batch is open are made once; see TDRCanvasBoardLayout::openReloadBatch.
    class ReloadBatch {
    public:
        explicit ReloadBatch(TDRThoughtGroupView& canvas);
        ~ReloadBatch();
        ReloadBatch(const ReloadBatch&) = delete;
        ReloadBatch& operator=(const ReloadBatch&) = delete;

    private:
        QPointer<TDRThoughtGroupView> m_canvas;
    };

    // ---- Connection end points (TDRThoughtGroupViewRedrawAreas.cpp) -------------------------------

    struct ConnectingPoints {
        QPointF startPoint;
        QPointF endPoint;
    };
    // From centre to centre; with connectionsPointToEdges, notes more than 20 points apart have
    // their ends pulled towards the facing edges (horizontal tests first), never past a centre.
    ConnectingPoints connectingPoints(const QRectF& from, const QRectF& to) const;

    // ---- Geometry queries (TDRCanvasNoteIndexes.h, forwarded) -------------------------------------

    // The spatial and connection indexes over the rectangles, and the rectangle questions.
    TDRCanvasNoteIndexes& noteIndexes() const;
    // The note rectangle less the text padding; see TDRCanvasNoteIndexes::textRect.
    QRectF textRect(const QRectF& noteRect) const;
    // A note's hover area; see TDRCanvasNoteIndexes::trackingAreaForNote.
    QRectF trackingAreaForNote(qint64 index) const;
    // Items of the kinds meeting a rectangle; see TDRCanvasNoteIndexes::indexesOfItems.
    IndexSet indexesOfItems(const QRectF& rect, NoteType itemTypes, bool excludeShapesRectIsInside = false) const;
    // The frame around the notes' drawn bounds; see TDRCanvasNoteIndexes::rectForNotes.
    QRectF rectForNotes(const IndexSet& indexes) const;
    IndexSet indexesOfNotes(const QRectF& intersecting) const override;
    // Items lying wholly inside a rectangle; see TDRCanvasNoteIndexes::indexesOfNotesInsideRect.
    IndexSet indexesOfNotesInsideRect(const QRectF& rect) const;
    struct DrawingOrder {
        std::vector<qint64> indexesInDrawingOrder;
        IndexSet foundIndexes;
    };
    // The candidates (all notes for none) of the kinds, in drawing order. Unless only shapes are
    // asked for, the data source's order of the whole board counts first when it names as many
    // notes as there are (the found set is then empty); else its order of the found notes when it
    // names as many, else ascending. Candidates without a note or a laid-out rectangle take no
    // part; nothing without a data source (TDRThoughtGroupViewGeometryQueries.cpp).
    DrawingOrder indexesInDrawingOrder(const std::optional<IndexSet>& from, NoteType noteType) const;
    // Every item: the background shapes' drawing order, then the text and image notes'.
    std::vector<qint64> allItemIndexesInDrawingOrder() const;

    // ---- Background shapes and stuck items (TDRCanvasBackgroundShapes.h, forwarded) ---------------

    // The shape cache, the shapes' drawing order, stuck items and the shapes behind a note.
    TDRCanvasBackgroundShapes& backgroundShapes() const;
    std::optional<IndexSet> indexesOfItemsStuckToBackgroundShape(qint64 index, bool treatAllShapesAsSticky = false) const override;
    // Adds the items stuck to the set's shapes; see TDRCanvasBackgroundShapes.
    IndexSet indexesIncludingItemsStuckToShapes(const IndexSet& from, bool treatAllShapesAsSticky = false) const;
    qint64 indexOfBackgroundShapeEnclosingNote(qint64 index) const override;
    IndexSet indexesOfBackgroundShapesBehindNote(qint64 index) const override;
    // The shapes meeting the rectangle; see TDRCanvasBackgroundShapes.
    IndexSet indexesOfBackgroundShapes(const QRectF& intersecting) const;
    IndexSet indexesOfBackgroundShapes(QPointF position) const override;
    QRectF backgroundShapeRectEnclosingNotes(const IndexSet& indexes) const override;

    // ---- Starting, font sizes and ending an edit in place (TDRCanvasEditSession.h, forwarded;
    //      scrolling: ...Scrolling.cpp) -----------------------------------------------------------

    TDRCanvasEditSession& editSession() const;
    // Puts the editor over a text note; see TDRCanvasEditSession::editNote.
    void editNote(qint64 index, const QInputEvent* event, bool select, bool resize) override;
    // Ends an edit under way, its text written back, by giving the canvas the focus (...Properties.cpp).
    void endEditingByTakingFocus() override;
    // Ends an edit under way without storing its text; see TDRCanvasEditSession::discardEditing.
    void discardEditing();
    // One font step up or down on the selection; see TDRCanvasEditSession::changeFontToSize.
    void makeFontBigger(const ValidatedUserInterfaceItem* sender = nullptr);
    void makeFontSmaller(const ValidatedUserInterfaceItem* sender = nullptr);
    // The editor lost the focus; see TDRCanvasEditSession::textDidEndEditing.
    void textDidEndEditing(TDRNoteEditor* editor, QWidget* newFocus);
    // The editor's rich text as the note stores it; see TDRCanvasEditSession::noteEditorTextForStoring.
    AttributedString noteEditorTextForStoring(const TDRNoteEditor& editor, const AttributedString& stored) const;
    // A plain click on a link in the edited text; see TDRCanvasEditSession::clickedOnLink.
    bool clickedOnLink(const QWidget* textView, const TextLink& link);
    // Return or keypad Enter in the editor; see TDRCanvasEditSession::noteEditorInsertNewlineEndsEditing.
    bool noteEditorInsertNewlineEndsEditing(const QWidget* textView, bool keypad);
    // Scrolling to a note, a rectangle or a point of the board (...Scrolling.cpp).
    void scrollNoteAtIndexToVisibleIfNeeded(qint64 index);
    void scrollNoteAtIndexToVisible(qint64 index) override;
    bool scrollRectToVisible(const QRectF& rect);
    void scrollPoint(QPointF point);

    // ---- Orders of notes (TDRCanvasNoteOrders.h, forwarded) --------------------------------------------

    // Orders along a direction, by nearness and by clusters, read from the laid-out frames.
    TDRCanvasNoteOrders& noteOrders() const;
    std::vector<qint64> indexArray(const IndexSet& indexes, TextDirection direction) const override;
    // The last note of the direction order; see TDRCanvasNoteOrders::furthestNoteIndex.
    qint64 leftMostNoteIndex(const IndexSet& fromNotesAt) const;
    qint64 rightMostNoteIndex(const IndexSet& fromNotesAt) const;
    qint64 topMostNoteIndex(const IndexSet& fromNotesAt) const override;
    qint64 bottomMostNoteIndex(const IndexSet& fromNotesAt) const override;
    std::vector<qint64> noteIndexes(const IndexSet& indexes, qint64 orderedByProximityToNoteAt) const override;
    // Reading order, clusters kept together; see TDRCanvasNoteOrders::indexArrayOfNotesOrdered.
    std::vector<qint64> indexArrayOfNotesOrdered(const IndexSet& byClusters) const;

    // ---- Find (TDRThoughtGroupViewFindOperation.h/.cpp) --------------------------------------------

    // One search of the notes for the find panel.
    class FindOperation;

    // ---- Hit testing (TDRCanvasHitTesting.h, forwarded) ----------------------------------------------

    // How far a jagged or cloud border widens a note's mouse area on the left and on the right.
    static constexpr double mouseAreaBorderAllowance = 10.0;

    // The hit tests of notes, their handles and connections (board points).
    TDRCanvasHitTesting& hitTesting() const;
    // The front-most item under the point; see TDRCanvasHitTesting::indexOfNote.
    qint64 indexOfNote(QPointF point, bool checkMouseTrackingArea = false) const;
    // The message form of indexOfNote(point).
    qint64 indexOfNoteAtPoint(QPointF point) const { return indexOfNote(point); }
    // The handle under the point, and one handle's rectangle; see TDRCanvasHitTesting.
    ResizeType resizingTypeForNote(qint64 index, QPointF point) const;
    QRectF resizingHandleRectForNote(ResizeType type, qint64 index) const;

    // The part of a connection a point is tested against.
    enum class ConnectionElement { line = 0, label = 1 };
    // The notes of the connection hit (none for none) and, after a line hit, the one of them whose
    // border crossing lies nearer to the point (-1 otherwise).
    struct ConnectionHit {
        std::optional<IndexSet> connectedNoteIndexes;
        qint64 nearestNoteIndex = -1;
        friend bool operator==(const ConnectionHit&, const ConnectionHit&) = default;
    };
    // The connection whose line or label is under the point; see TDRCanvasHitTesting::indexesOfNotes.
    ConnectionHit indexesOfNotes(QPointF point, ConnectionElement element) const;
    ConnectionHit indexesOfNotesForConnectingLineClicked(QPointF point) const { return indexesOfNotes(point, ConnectionElement::line); }
    ConnectionHit indexesOfNotesForLabel(QPointF point) const { return indexesOfNotes(point, ConnectionElement::label); }
    // ---- Auto-fit (TDRCanvasAutoFit.h, forwarded) --------------------------------------------------

    // Auto-fit's own code, its measures and its predicates.
    TDRCanvasAutoFit& autoFit() const;
    // The document's undo manager, which the owner gives the canvas; the bulk fit groups its edits
    // there and the command names them. None: no group, no name.
    const std::shared_ptr<UndoManager>& undoManager() const { return m_undoManager; }
    void setUndoManager(std::shared_ptr<UndoManager> undoManager) { m_undoManager = std::move(undoManager); }
    void autoFitNotesAtIndexes(const IndexSet& indexes, double maxWidth) override;
    // The "Auto Fit Notes" command; see TDRCanvasAutoFit::autoFitSelectedNotes.
    void autoFitSelectedNotes(const ValidatedUserInterfaceItem* sender = nullptr);
    bool isAutoFittedItemAtIndex(qint64 index) const override;
    IndexSet autoFittedShapes(const IndexSet& shapes, const std::vector<QRectF>& storedRects) const override;
    std::optional<std::vector<qint64>> storedShapeDrawingOrder(const IndexSet& shapes) const override;
    std::optional<QString> storedLayoutRules() const override;
    bool isSingleLineAutoFittedNote(qint64 index) const override;
    bool textValueIsAutoFittedToOneLineForNoteAtIndex(const TextValue& value, qint64 index) const override;

    // ---- Double click and interactive resize (TDRCanvasResizing.h, forwarded) ----------------------

    // The resize gesture's own state and code, and the double click.
    TDRCanvasResizing& resizing() const;
    // Makes a note or opens one for editing; see TDRCanvasResizing::doubleClickNote.
    void doubleClickNote(qint64 clickedIndex, bool clickedShape, const QInputEvent& pressEvent,
                         QPointF pressLocation, const QInputEvent* currentEvent);
    // One dragged event of a resize by the handle; see TDRCanvasResizing::resizeNote.
    void resizeNote(qint64 index, const QMouseEvent& event, ResizeType resizeType);
    // The resize gesture's steps and its note; see TDRCanvasResizing::beginResizingNote.
    bool beginResizingNote(qint64 index, ResizeType resizeType);
    void continueResizingNote(const QMouseEvent& event);
    void endResizingNote();
    qint64 resizingNoteIndex() const;

    // ---- Movement mode, keyboard moves (TDRCanvasKeyboardMoves.h, forwarded) and deleting
    //      (...Deleting.cpp) --------------------------------------------------------------------------

    TDRCanvasKeyboardMoves& keyboardMoves() const;
    // Flips arrowKeysMoveNotes (its setter shows the mode panel and posts the change).
    void toggleMovementMode(const ValidatedUserInterfaceItem* sender = nullptr);
    // One arrow press (`modifyingSelection`: with Shift); see TDRCanvasKeyboardMoves::move.
    void move(TextDirection direction, bool modifyingSelection = false);
    // The widget's own move (placing it in its parent) stays beside the arrow press.
    using QWidget::move;
    // Moves the selection and its stuck items as one step; see TDRCanvasKeyboardMoves::moveSelectedNotes.
    void moveSelectedNotes(TextDirection direction, double distance);
    // The delete action ("delete:"; `delete` is a C++ keyword) and removing notes (...Deleting.cpp).
    void delete_(const ValidatedUserInterfaceItem* sender = nullptr);
    void removeNotes(const IndexSet& indexes);
    // Ends an edit in progress by taking the focus, its text committed; removes nothing.
    void tempEndEditing();
    // The find menu items' action: the sender goes unchanged to the shared find panel.
    void performThoughtGroupFindPanelAction(const ValidatedUserInterfaceItem* sender);

    // ---- TDRThoughtGroupViewInterface (the interface documents these) -------------------------------
    QRectF rectOfNoteAtIndex(qint64 index) const override;
    QRectF storedRectOfNoteAtIndex(qint64 index) const override;
    // The typed text of an edit under way (TDRCanvasEditSession::textBeingEdited).
    std::optional<TextBeingEdited> textBeingEdited() const override;
    // storedRectOfNoteAtIndex of every note, by index (TDRThoughtGroupViewStoredBoard.cpp).
    std::vector<QRectF> storedNoteRects() const;
    std::optional<std::vector<qint64>> indexesOfNotesReachingX(double x, double top, double bottom) const override;
    void reloadData() override;
    IndexSet usedUniqueIDs() const override;
    void setUsedUniqueIDsProvider(std::function<IndexSet()> provider) override { m_usedUniqueIDsProvider = std::move(provider); }
    QRectF visibleRect() const override;
    std::optional<QString> windowSavedFrame() const override;
    bool windowIsFullScreen() const override;
    bool windowIsMaximized() const override;
    std::optional<QString> windowScreenName() const override;

    // ---- TDRThoughtGroupViewCoordinatorInterface (...Coordination.cpp, ...NoteEditorFormatting.cpp)
    void makeFirstResponderInWindow(QWidget* responder) override;
    void setNeedsDisplayInRect(const QRectF& rect) override;
    QWidget* asWidget() override { return this; }
    QPointF boardPointFromGlobalPosition(QPoint globalPosition) const override;
    void reloadNoteEditorTextFormatting() override;
    void setNoteEditorTextColor(const std::optional<Color>& color) override;
    void setNoteEditorAlignment(std::optional<NSTextAlignment> alignment) override;
    void setNoteEditorIndent(double indent) override;
    void refreshNoteEditorFrameFromDataSourceValues() override;

    // ---- DragScrollClient (TDRThoughtGroupView.cpp) --------------------------------------------------
    bool scrollShouldSetCursorWhenTiling() const override { return m_isDragScrolling; }
    void endDragScroll() override;
    // The drag-scroll view whose document the canvas is, or null.
    MQDraggableScrollView* enclosingScrollView() const;

    // ---- Construction, frame follow-up and window attachment (TDRCanvasFrameFollowing.h) ----------

    // The coded form: nothing written or read; decoding gives a fresh canvas (...Construction.cpp).
    QJsonObject encode() const;
    static std::unique_ptr<TDRThoughtGroupView> decode(const QJsonValue& value);
    // The frame follow-up: the filter, the viewport watch and what follows a resize.
    TDRCanvasFrameFollowing& frameFollowing() const;
    // Enters drag-scroll mode in a MQDraggableScrollView (TDRThoughtGroupView.cpp).
    void prepareForDragScroll();

    // ---- Bridged face (...BridgedFace.cpp, ...TextExport.cpp) ------------------------------------

    // The notes' text, attributed and plain; either may be absent.
    struct StringInfo {
        std::optional<AttributedString> attributedString;
        std::optional<QString> string;
    };
    StringInfo stringInfo(const IndexSet& indexes, const std::optional<QString>& separator,
                          const std::optional<QString>& substituteImagesWithText) const;
    // stringInfo with no substitute text for pictures: its plain half, its attributed half.
    std::optional<QString> string(const IndexSet& indexes, const std::optional<QString>& separator) const;
    std::optional<AttributedString> attributedString(const IndexSet& indexes,
                                                     const std::optional<QString>& separator) const;
    // The application's forms, with plain values.
    // defaultNewNoteHeight(fontSize), or NSNotFound as a double when no height can be measured.
    double defaultNewNoteHeightForFontSize(double fontSize) const;
    // indexesOfItemsStuckToBackgroundShape, or the empty set when it gives none.
    IndexSet indexesOfItemsStuckToBackgroundShapeAtIndex(qint64 index, bool treatAllShapesAsSticky) const;
    std::optional<QString> stringForNotesAtIndexes(const IndexSet& indexes,
                                                   const std::optional<QString>& separator) const;
    std::optional<AttributedString> attributedStringForNotesAtIndexes(const IndexSet& indexes,
                                                                      const std::optional<QString>& separator) const;
    // setScaleFactor(scale) with the limits kept and the centre not.
    void bridgedSetScaleFactor(double scale);
    // The alignment of that raw value (natural for a number that names none) to the edited note.
    void setNoteEditorAlignmentWith(int alignment);
    // Text movements 0x13 to 0x16 as the directions left, right, top, bottom; else empty.
    std::vector<qint64> indexArrayFromIndexes(const IndexSet& indexes, int textMovement) const;

    // ---- Diagnostics (each text goes to the console log as one information line) ---------------

    // The canvas: bounds, frame, scale, colour, editability, the laid-out notes and the selection.
    void debugDescription() const;
    // logNoteAt for each index, in ascending order or in the array's order.
    void debugDescriptionFor(const IndexSet& indexes) const;
    void debugDescriptionForNoteIndexes(const std::vector<qint64>& indexes) const;
    // The data source's description of the note; nothing for -1 or without a data source.
    void logNoteAt(qint64 index) const;
    // The data source's descriptions of its data store and data manager; nothing without one.
    void logDataStore() const;
    void logDataManager() const;
    // One "key = value" line per preference.
    void logUserDefaults() const;
    void logThoughtGroup() const { debugDescription(); }
    void logScrollView() const {}
    // The note highlighted as a drop target (dropOnIndex).
    void setDropTargetIndex(qint64 index);

    // ---- The note editor's contextual menu (...NoteEditorMenu.cpp) -----------------------------

    // The editor's menu, built afresh (TDRNoteEditorMenu.h); none means no menu.
    std::unique_ptr<QMenu> textView(TDRNoteEditor& textView, QMenu* menu, QContextMenuEvent* event,
                                    qint64 characterIndex);

    // ---- Board drawing (TDRCanvasRenderer.h, forwarded) -------------------------------------------

    // The renderer: the drawing pass, what it draws for, shadows, connections and their labels, the
    // pass's memo, the pattern background and phase.
    TDRCanvasRenderer& renderer() const;

    // What a drawing is for (TDRCanvasDrawingOptions.h).
    using DrawingOptions = CanvasDrawingOptions;
    // Paints the board area `rect` into the painter; see TDRCanvasRenderer::drawBoard.
    void drawBoard(QPainter& painter, const QRectF& rect, const DrawingOptions& options);
    void drawBoard(QPainter& painter, const QRectF& rect) { drawBoard(painter, rect, DrawingOptions()); }

    // The pass for the dirty rectangle; see TDRCanvasRenderer::draw.
    void draw(const QRectF& dirtyRect);
    void drawRect(const QRectF& dirtyRect) { draw(dirtyRect); }

    // The shapes, or the text and image notes, among `indexes` (none: all notes) in drawing order,
    // and the set of them (indexesInDrawingOrder for those kinds) (TDRThoughtGroupViewNoteOrders.cpp).
    DrawingOrder backgroundShapeIndexesInDrawingOrderInfo(const std::optional<IndexSet>& indexes = std::nullopt) const;
    DrawingOrder noteIndexesInDrawingOrder(const std::optional<IndexSet>& indexes = std::nullopt) const;

    // Every connection among `indexes` once; see TDRCanvasRenderer::drawConnectionsBetweenNotes.
    void drawConnectionsBetweenNotes(const IndexSet& indexes, const QRectF& clipRect, QPointF drawingOffset,
                                     NoteConnectionDrawingMethod drawingConnectionType, bool maskShapes);
    // ---- Drawing pass -------------------------------------------------------------------------------

    // The background shapes under a note, and whether one of them is faded.
    struct BackgroundShapeInfo {
        IndexSet indexesOfBackgroundShapes;
        bool isFaded = false;
        friend bool operator==(const BackgroundShapeInfo&, const BackgroundShapeInfo&) = default;
    };

    // One answer per index: a text or picture note's shapes (ascending) that contain or overlap it, up
    // to the first faded one; (empty, false) for a shape or an index without a laid-out rectangle.
    std::vector<BackgroundShapeInfo> backgroundShapeInfo(const std::vector<qint64>& indexes) const;

    // What a print, a PDF or a board image has to show; see TDRCanvasRenderer::printingRect.
    QRectF printingRect(const std::optional<IndexSet>& indexes = std::nullopt);

    // ---- Drawing one note (TDRCanvasNoteDrawing.h) ----------------------------------------------

    // One note's outline, the colours behind and on it, its text and text bars.
    TDRCanvasNoteDrawing& noteDrawing() const;

    // ---- The mouse: presses, click selection, focus and the contextual menu
    //      (TDRCanvasMousePress.h, forwarded; TDRCanvasSelectionClicks.cpp, ...Focus.cpp) -----------

    TDRCanvasMousePress& mousePress() const;
    // A single click ended; see TDRCanvasSelection::handleMouseSelectionWithEvent.
    void handleMouseSelectionWithEvent(const QInputEvent& event, qint64 clickedIndex);
    // Whether the canvas takes the keyboard focus: not a static preview (its focus policy follows).
    bool acceptsFirstResponder() const { return !m_isStaticPreview; }
    // The contextual menu of a right click; see TDRCanvasMousePress::menuForEvent.
    std::unique_ptr<QMenu> menuForEvent(const QContextMenuEvent& event);

    // ---- Drag source and drop target (TDRCanvasDragAndDrop.h) --------------------------------------

    TDRCanvasDragAndDrop& dragAndDrop() const;
    // Starts a drag through dragAndDrop(); virtual so tests can record it.
    virtual void setUpDragForNote(const IndexSet& indexes, qint64 draggedNoteIndex, const QMouseEvent& event,
                                  QPointF mouseLocation);
    // The canvas takes drags that offer one of the registered types.
    void registerForDraggedTypes(const QStringList& types);
    // A left-button press is being followed; see TDRCanvasMousePress::isTrackingMousePress.
    bool isTrackingMousePress() const;

    // ---- Hover, cursor, tracking areas and tool tips (TDRCanvasHover.h) ---------------------------

    TDRCanvasHover& hover() const;
    // A move of the pointer with no button pressed; see TDRCanvasHover::mouseMoved.
    void mouseMoved(QMouseEvent* event);

    // ---- Accessibility (TDRCanvasAccessibility.h, forwarded; qt/TDRAccessibilityElement.cpp) ------

    TDRCanvasAccessibility& accessibility() const;
    // The title, the identifier, the elements and the factory; see TDRCanvasAccessibility.h.
    std::optional<QString> accessibilityTitle() const;
    QString accessibilityIdentifier() const { return QStringLiteral("thoughtGroup"); }
    const AccessibilityElements& accessibilityChildren();
    AccessibilityElements accessibilitySelectedChildren() const;
    static void installAccessibilityFactory();

    // ---- The keyboard and menu validation (TDRCanvasKeyboard.h, forwarded) -----------------------

    TDRCanvasKeyboard& keyboard() const;
    // The text-system commands, Tab, Esc, centring and paging; see TDRCanvasKeyboard.h.
    static bool isTextCommand(const QString& action);
    bool performTextCommand(const QString& action);
    void agnosticInsertTab(bool isBacktab = false);
    void agnosticCancelOperation(const ValidatedUserInterfaceItem* sender = nullptr);
    void agnosticCenterSelectionInVisibleArea(const ValidatedUserInterfaceItem* sender = nullptr);
    void agnosticScrollPageUp(const ValidatedUserInterfaceItem* sender = nullptr);
    void agnosticScrollPageDown(const ValidatedUserInterfaceItem* sender = nullptr);
    // Whether a menu item or control may be chosen; see TDRCanvasKeyboard::validateUserInterfaceItem.
    bool validateUserInterfaceItem(ValidatedUserInterfaceItem& item) const;

    // ---- What the canvas's collaborators reach ----------------------------------------------------

    // The spatial index over allNoteRects, filed again when the rectangles were replaced.
    const SpatialRectIndex& noteRectIndex() const;
    // Marks a rectangle of the board (board points) for redrawing, clipped to the widget.
    void setNeedsDisplayInBoardRect(const QRectF& rect);
    // Notifications go to the default centre with the canvas as sender.
    const void* notificationSender() const { return static_cast<const void*>(this); }
    void post(const QString& name, const QVariantMap& userInfo = {});
    // The editor is shown over the canvas, and its frame; see TDRCanvasEditSession::isNoteEditorPlaced.
    bool isNoteEditorPlaced() const;
    QRectF noteEditorFrame() const;

protected:
    // Builds the hidden editor and its undo manager; again, replaces both (...NoteEditor.cpp).
    void createNoteEditor();

    // Painting, pinches and the wheel, the mouse, the drag events, the focus and the keys go to
    // their collaborators (TDRCanvasRenderer, TDRCanvasZoom, TDRCanvasMousePress, ...).
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Shows the contextual menu at the screen position until it closes; tests record it instead.
    virtual void popUpContextMenu(QMenu& menu, QPoint globalPosition);
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Hands Tab or Backtab to keyPressEvent before Qt's focus traversal; see TDRCanvasKeyboard.cpp.
    bool keyboardEvent(QEvent* event);

private:
    // ---- Construction (...Construction.cpp)
    void initThoughtGroupView();
    void sizeToBoardFrame();
    // The data source and delegate take the canvas by non-const reference.
    TDRThoughtGroupView& asked() const { return const_cast<TDRThoughtGroupView&>(*this); }

    // Rebuilds the tracking areas and brings the hover note up to date with the pointer
    // (TDRCanvasHover.h).
    void updateTrackingAreas();

    static constexpr ChangeStream<bool> isZoomingStream{0};

    // The published properties' storage, and the collaborators (their headers say what each
    // owns; a friend reaches the canvas's own settings and frame).
    bool m_isStaticPreview = false;
    QUuid m_id = QUuid::createUuid();
    bool m_allowsRichTextFormatting = true;
    std::optional<Color> m_selectedFadedPatternColor;
    qint64 m_firstSelectedNoteIndex = -1;
    QPointer<TDRNoteEditor> m_noteEditor;
    bool m_returnEndsEditing = false;
    bool m_isQuickZooming = false;
    bool m_isZooming = false;
    std::optional<double> m_preQuickZoomScaleFactor;
    std::optional<QRectF> m_preQuickZoomVisibleRect;
    bool m_isForPrinting = false;
    bool m_autoSizesNotes = true;
    bool m_isAutoSizingNote = false;
    bool m_drawsPrintingGuides = false;
    IndexSet m_selectedNoteIndexes;
    bool m_printsBackground = false;
    bool m_printIgnoresFading = true;
    bool m_printAutoFitsToOnePage = true;
    friend class TDRCanvasBackgroundShapes;
    std::unique_ptr<TDRCanvasBackgroundShapes> m_backgroundShapes;
    friend class TDRCanvasAutoFit;
    std::unique_ptr<TDRCanvasAutoFit> m_autoFit;
    std::unique_ptr<TDRCanvasHitTesting> m_hitTesting;
    std::unique_ptr<TDRCanvasNoteOrders> m_noteOrders;
    void dropBackgroundShapeCache();
    bool m_isRichText = true;
    bool m_usesDisabledAppearance = false;
    bool m_usesDashesForLinesWithoutArrows = true;
    Color m_backgroundColor;
    qint64 m_editedNoteIndex = -1;
    bool m_isEditable = true;
    std::unique_ptr<TDRCanvasResizing> m_resizing;
    std::shared_ptr<TDRThoughtGroupViewDelegate> m_delegate;
    std::shared_ptr<TDRThoughtGroupViewDataSource> m_dataSource;
    bool m_uses10_2CompatibilityTypesetterBehavior = false;
    bool m_usesRightToLeftTextDirection = false;
    bool m_arrowKeysMoveNotes = false;
    TextAttributes m_defaultNoteAttributes;
    double m_defaultNoteWidth = 200.0;
    double m_maximumScaleFactor = 6.0;
    double m_minimumScaleFactor = 0.2;
    QSizeF m_textNotePadding{8.0, 4.0};
    double m_fadeFactor = 0.8;
    QSizeF m_paperSize{300.0, 500.0};
    bool m_isContinuousSpellCheckingEnabled = true;
    bool m_isGrammarCheckingEnabled = false;
    bool m_automaticSpellingCorrectionEnabled = false;
    bool m_automaticInsertAndDeleteEnabled = true;
    bool m_automaticQuoteSubstitutionEnabled = true;
    bool m_automaticDashSubstitutionEnabled = true;
    bool m_automaticTextReplacementEnabled = true;
    bool m_drawsPageGuides = false;
    std::unique_ptr<UndoManager> m_noteUndoManager;
    bool m_isDragScrolling = false;
    bool m_isTiling = false;
    std::function<bool()> m_isNoteEditorEditing;
    friend class TDRCanvasBoardLayout;
    std::unique_ptr<TDRCanvasBoardLayout> m_layout;
    friend class TDRCanvasNoteIndexes;
    std::unique_ptr<TDRCanvasNoteIndexes> m_noteIndexes;
    qint64 m_mouseOverIndex = -1;
    double m_scaleFactor = 1.0;
    friend class TDRCanvasEditSession;
    std::unique_ptr<TDRCanvasEditSession> m_editSession;
    std::unique_ptr<TDRCanvasDragAndDrop> m_dragAndDrop;
    // The frame follow-up: its filter and viewport watch go first at teardown.
    std::unique_ptr<TDRCanvasFrameFollowing> m_frameFollowing;
    friend class TDRCanvasZoom;
    std::unique_ptr<TDRCanvasZoom> m_zoom;
    std::unique_ptr<TDRCanvasSlideShow> m_slideShow;
    std::unique_ptr<TDRCanvasAccessibility> m_accessibility;
    bool m_showsNoteBoundariesOnMouseOver = true;
    std::unique_ptr<TDRCanvasHover> m_hover;
    bool m_connectionsPointToEdges = false;
    friend class TDRCanvasRenderer;
    std::unique_ptr<TDRCanvasRenderer> m_renderer;
    friend class TDRCanvasNoteDrawing;
    std::unique_ptr<TDRCanvasNoteDrawing> m_noteDrawing;
    QRectF m_boardFrame;
    std::unique_ptr<TDRCanvasSelection> m_selection;
    std::function<IndexSet()> m_usedUniqueIDsProvider;
    std::shared_ptr<UndoManager> m_undoManager;
    friend class TDRCanvasMousePress;
    std::unique_ptr<TDRCanvasMousePress> m_mousePress;
    friend class TDRCanvasKeyboardMoves;
    std::unique_ptr<TDRCanvasKeyboardMoves> m_keyboardMoves;
    friend class TDRCanvasKeyboard;
    std::unique_ptr<TDRCanvasKeyboard> m_keyboard;
};

} // namespace tdr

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
// TDRThoughtGroupView<Concern>.cpp per concern, named for it (Properties, Scrolling, Deleting,
// Tiling, NoteRects, GeometryQueries, BackgroundShapes, DrawNote, ConnectionLabels, Construction,
// …); the blocks below name the file that holds their members.
// Collaborators the canvas owns hold a concern's state and code behind their own header
// (TDRCanvas<Concern>.h, made in ...Construction.cpp, reached through an accessor): TDRCanvasZoom
// (zoom, pinch and wheel), TDRCanvasSlideShow (random notes, the slide show), TDRCanvasAccessibility
// (the elements assistive software sees), TDRCanvasHover (hover, cursor, tracking areas, tool tips),
// TDRCanvasDragAndDrop (drag source, drop target), TDRCanvasSelection (selection changes, click
// selection, the marquee), TDRCanvasEditSession (starting, font steps and ending an edit in place),
// TDRCanvasKeyboardMoves (arrow keys, moves of the selection, the movement-mode panel),
// TDRCanvasRenderer (the drawing pass, shadows, connections, the pass's memo, the pattern phase),
// TDRCanvasResizing (the interactive resize by a handle, the double click), TDRCanvasMousePress
// (the press of the left button under way, other buttons' presses, the contextual menu),
// TDRCanvasKeyboard (the keys, the key table, the keyboard commands, menu validation),
// TDRCanvasFrameFollowing (the frame and viewport watch, the frame follow-up, window attachment).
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
class TDRCanvasDragAndDrop;
class TDRCanvasEditSession;
class TDRCanvasFrameFollowing;
class TDRCanvasHover;
class TDRCanvasKeyboard;
class TDRCanvasKeyboardMoves;
class TDRCanvasMousePress;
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
    // The pattern picture's average colour, standing in for it where contrast is judged.
    const std::optional<Color>& backgroundColorPatternImageAverageColor() const
    {
        return m_backgroundColorPatternImageAverageColor;
    }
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
    bool isDrawingToImage() const { return m_isDrawingToImage; }
    void setIsDrawingToImage(bool drawing) { m_isDrawingToImage = drawing; }
    bool isDrawingDragImage() const { return m_isDrawingDragImage; }
    void setIsDrawingDragImage(bool drawing) { m_isDrawingDragImage = drawing; }
    bool isDrawingThumbnailImage() const { return m_isDrawingThumbnailImage; }
    void setIsDrawingThumbnailImage(bool drawing) { m_isDrawingThumbnailImage = drawing; }
    // Pixels per point below which text is estimated and drawn as bars; see ...Properties.cpp.
    std::optional<double> textDetailScale() const { return m_textDetailScale; }
    void setTextDetailScale(std::optional<double> pixelsPerPoint) { m_textDetailScale = pixelsPerPoint; }
    qint64 exportShapeNumber() const { return m_exportShapeNumber; }
    void setExportShapeNumber(qint64 number) { m_exportShapeNumber = number; }

    // The frame of every note by index, from the last layout (board points).
    const std::vector<QRectF>& allNoteRects() const override { return laidOutRects(); }
    // The rectangles after any layout still waiting (see setNeedsLayout).
    const std::vector<QRectF>& laidOutRects() const;
    std::vector<QRectF>& laidOutRects();
    void setAllNoteRects(std::vector<QRectF> rects)
    {
        m_allNoteRects = std::move(rects);
        m_noteRectIndexIsStale = true;
        m_connectionIndex.reset();
        m_backgroundShapeIndicesCache.reset();
    }

    // The note under the pointer, -1 for none (TDRCanvasHover.h).
    qint64 mouseOverIndex() const { return m_mouseOverIndex; }
    void setMouseOverIndex(qint64 index) { m_mouseOverIndex = index; }
    // A pattern background (and, when printing, printsBackground) shows.
    bool isPatternBackgroundVisible() const;
    // The pattern background faded to fadeFactor; none without a pattern background.
    const std::optional<Color>& fadedPatternColor() const { return m_fadedPatternColor; }
    bool hasPatternImageBackground() const { return m_hasPatternImageBackground; }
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

    // ---- Note rectangles and heights (TDRThoughtGroupViewNoteRects.cpp) ---------------------------
    // A partial rectangle holds a note's stored position and width; its height is ignored.

    // The laid-out rectangle of the note by kind (picture, shape, formatted or plain text; the
    // edited note follows its editor), its origin rounded and raised to 0. The integral flag
    // affects pictures only. None when the kind's rule gives none.
    std::optional<QRectF> rectForNote(qint64 index, const QRectF& partialRect, bool returnsIntegralRect) const;
    // The same by the note's kind alone, whether or not it is edited.
    std::optional<QRectF> rectForNoteByKind(qint64 index, const QRectF& partialRect, bool returnsIntegralRect) const;
    // The width's share of the picture's aspect ratio; integral: origin rounded down, far edges
    // up. None without a picture, or for one of zero width or without a finite aspect ratio.
    std::optional<QRectF> rectForImageNote(qint64 index, const QRectF& partialNoteRect, bool returnsIntegralRect) const;
    // The stored height; 0.7 × the width when that is 0 or less.
    QRectF rectForBackgroundShape(qint64 index, const QRectF& partialNoteRect) const;
    // The measured text plus the vertical padding; an empty text is one line of "H" in the note's
    // attributes. None without a data source.
    std::optional<QRectF> rectForAttributedStringNote(qint64 index, const QRectF& partialNoteRect) const;
    std::optional<QRectF> rectForPlainTextNote(qint64 index, const QRectF& partialNoteRect) const;
    // Whether a text note `width` wide has the width auto-fit gives `text`, to whole points (what
    // the file records); given the text's drawing width when known already.
    bool fitsTextInWholePoints(const MeasuredText& text, std::optional<double> drawingWidth, double width) const;
    // The editor's frame with the padding around it; it moves sideways only for right or centre
    // aligned notes the delegate lets move, or on a right-to-left board. None without an editor.
    std::optional<QRectF> rectForEditedNote(qint64 index, const QRectF& partialNoteRect) const;
    // Origins rounded to whole points (halves away from zero), then raised to 0; sizes kept.
    std::optional<QRectF> adjustRectForVisibleArea(const std::optional<QRectF>& rect) const;
    // The rectangle a note's border drawing covers around its rectangle.
    QRectF boundsForNote(qint64 index, const QRectF& noteRect) const;
    // The same around the laid-out rectangle; an index without one grows the zero rectangle.
    QRectF boundsForNote(qint64 index) const;
    // The laid-out rectangle; the zero rectangle for an index outside the laid-out notes.
    QRectF rectOfNote(qint64 index) const { return rectOfNoteAtIndex(index); }
    // The height the note would have at the width, its position and stored width unchanged.
    double heightForNote(qint64 index, double newWidth) const override;
    // The widest line of the text laid out without a width limit, plus the first-line head indent
    // of its first character's paragraph style, rounded up to a whole point. The widths are
    // remembered with the heights (heightMemo()).
    double autoFittedWidth(const AttributedString& string) const;
    // autoFittedWidth plus the horizontal padding, capped by `maxWidth` when that is above 0, and
    // never below 20.
    double widthForNote(const AttributedString& string, double maxWidth) const override;
    // "H" in the attributes at the text width, plus the vertical padding.
    double heightForNote(const TextAttributes& attributes, double width) const;
    // The text at the note width less the horizontal padding, plus the vertical padding.
    double heightForNote(const AttributedString& string, double width) const;
    // Jagged and cloud outlines take extra horizontal room.
    static bool borderTypeRequiresShapeXPadding(NoteBorderStyle borderType);

    // ---- Reloading and tiling (TDRThoughtGroupViewTiling.cpp) -------------------------------------
    // reloadData() (with the model's interface below): drops the whole selection when any selected
    // index passed the note count, arms the clip view, tiles, redraws and posts
    // didReloadNotification.

    // Lays every note out into allNoteRects (texts measured through the canvas's height memo, the
    // ones it does not know measured as one batch) and sizes the board frame: at least the visible
    // area in board points, and on screen 30 + defaultNoteWidth beyond the right-most and the
    // bottom-most note. A static preview keeps its frame.
    void tile();
    // Lays one note out again at the origin and width, grows the frame to hold it and redraws the
    // area it left and took (20 points around), its connected notes and, for a shape, the items
    // over it. An index outside the laid-out notes reloads the whole board.
    void reloadNote(qint64 index, QPointF newPosition, double width) override;
    // Many notes at once (TDRThoughtGroupViewRelaidNotes.cpp): one frame change, one redraw.
    void reloadNotesAt(const std::vector<qint64>& indexes, const std::vector<QPointF>& positions,
                       const std::vector<double>& widths) override;
    double relaidHeightOfNote(qint64 index, double width) const override;
    // The rectangle reloadNote gives the note at the origin and width.
    QRectF relaidRectOfNote(qint64 index, QPointF origin, double width) const;
    // Lays out the notes at the indexes again (from their positions, widths and texts) and redraws
    // where they were and are; the whole board when the count changed, a layout is provisional or
    // more than an eighth of the board is asked for.
    void reloadNotes(const IndexSet& indexes) override;
    // Measures the texts of the notes at the indexes (at their widths) that are not measured yet,
    // as one batch, so laying those notes out one by one afterwards measures nothing.
    void measureNotes(const IndexSet& indexes) override;
    // Notes that entered or left the board, or whose connections changed
    // (TDRThoughtGroupViewNoteListChanges.cpp): the rectangles, the spatial and connection
    // indexes and the shape cache follow the shift at once; only those notes are laid out when
    // next asked, with the result of a whole layout. False (nothing changed) where the canvas
    // cannot follow: an edit under way, a provisional layout, an open reload batch, or
    // rectangles that do not match the board before the change.
    bool notesWereInserted(const IndexSet& indexes) override;
    bool notesWereRemoved(const IndexSet& indexes) override;
    bool connectionsDidChange(const IndexSet& indexes) override;

    // ---- Layout that waits (TDRThoughtGroupViewDeferredLayout.cpp) ---------------------------------
    // A change inside an edit run (an undo group, a command, an event) asks for its layout with
    // setNeedsLayout; the run's end does it once through layoutIfNeeded. Reading the geometry
    // (laidOutRects, the spatial index, the board frame, painting) does it at once, so nothing sees
    // a stale layout. The selection is trimmed to the notes at once.
    void setNeedsLayout() override;
    void setNeedsLayout(const IndexSet& indexes) override;
    void layoutIfNeeded() override;
    bool needsLayout() const
    {
        return m_deferredLayout.whole || !m_deferredLayout.notes.isEmpty() || m_deferredLayout.listChanged;
    }

    // Grows the board frame (never shrinks it) to hold the rectangle with the margin beyond it.
    void increaseFrame(const QRectF& rect);
    // The heights and fitted widths remembered between layouts; none before the first measurement.
    const MeasuredHeightMemo* heightMemo() const { return m_heightMemo.get(); }

    // ---- Measuring notes off screen later (TDRThoughtGroupViewTiling.cpp) ------------------------
    // A large board shows sooner when the notes that cannot show are measured after its first
    // frame. With this on, a layout that finds more than deferredMeasuringThreshold texts without
    // a height measures only those of the notes that can reach into the visible area (their
    // horizontal extent meets it and their top lies above its bottom); the others are laid out
    // with a provisional height from their text's length until completeLayout() measures them
    // and reloads, which the canvas runs by itself once control is back in the event loop. A
    // layout inside an edit run of the canvas's undo manager (a command, an undo, a redo) is
    // exact: the stacks it moves follow the heights it reads. Off by default: every layout is then
    // exact when it returns.
    bool measuresOffscreenNotesLater() const { return m_measuresOffscreenNotesLater; }
    void setMeasuresOffscreenNotesLater(bool later) { m_measuresOffscreenNotesLater = later; }
    static constexpr size_t deferredMeasuringThreshold = 200;
    // Some laid-out rectangles hold provisional heights.
    bool hasProvisionalLayout() const { return m_hasProvisionalLayout; }
    // Lays the board out exactly (measuring every text still missing) and reloads; nothing when
    // no rectangle is provisional.
    void completeLayout();

    // Reloads asked for while a batch is open are made once, when the outermost batch closes
    // (setting up a canvas sets many properties that each reload). Whatever needs the layout
    // meanwhile sees the one before the batch. The canvas may go while a batch is open.
    class ReloadBatch {
    public:
        explicit ReloadBatch(TDRThoughtGroupView& canvas);
        ~ReloadBatch();
        ReloadBatch(const ReloadBatch&) = delete;
        ReloadBatch& operator=(const ReloadBatch&) = delete;

    private:
        QPointer<TDRThoughtGroupView> m_canvas;
    };

    // ---- Connection end points and redraw areas (TDRThoughtGroupViewRedrawAreas.cpp) --------------

    struct ConnectingPoints {
        QPointF startPoint;
        QPointF endPoint;
    };
    // From centre to centre; with connectionsPointToEdges, notes more than 20 points apart have
    // their ends pulled towards the facing edges (horizontal tests first), never past a centre.
    ConnectingPoints connectingPoints(const QRectF& from, const QRectF& to) const;
    // Widens `rect` by the laid-out rectangles of the note's connected notes.
    void rectIncludingConnectedNotes(qint64 index, QRectF& rect) const;
    // For a background shape, widens `rect` by the drawn bounds of every item meeting its old or
    // its new (laid-out) rectangle.
    void rectIncludingIntersectingNotes(qint64 index, const QRectF& oldRect, QRectF& rect) const;

    // ---- Geometry queries (TDRThoughtGroupViewGeometryQueries.cpp) -------------------------------
    // All read allNoteRects through a spatial index; an index without a laid-out rectangle takes
    // no part.

    // The note rectangle less the text padding, its width rounded up to a whole point.
    QRectF textRect(const QRectF& noteRect) const;
    // The laid-out rectangle grown by the text padding, and 10 more at each side for jagged and
    // cloud borders; the zero rectangle without one.
    QRectF trackingAreaForNote(qint64 index) const;
    // Items of the kinds whose rectangle meets `rect` (edges count; a zero-sized rectangle is a
    // point); with the flag, background shapes holding all of `rect` are left out.
    IndexSet indexesOfItems(const QRectF& rect, NoteType itemTypes, bool excludeShapesRectIsInside = false) const;
    // (rect(forNotesAt:), named like its published form, since QWidget has a rect().) The
    // rectangle around the notes' drawn bounds, 5 points above and 7 below, its top clamped at 0,
    // then 1 point larger on every side when scaled; the zero rectangle for no laid-out note.
    QRectF rectForNotes(const IndexSet& indexes) const;
    struct DrawingOrder {
        std::vector<qint64> indexesInDrawingOrder;
        IndexSet foundIndexes;
    };
    // The text notes whose rectangle meets `intersecting` (indexesOfItems for text alone); pictures
    // and background shapes never count.
    IndexSet indexesOfNotes(const QRectF& intersecting) const override;
    // Items of any kind lying wholly inside `rect`; touching its edges, or equal to it, counts.
    IndexSet indexesOfNotesInsideRect(const QRectF& rect) const;
    // The candidates (all notes for none) of the kinds, in drawing order. Unless only shapes are
    // asked for, the data source's order of the whole board counts first when it names as many
    // notes as there are (the found set is then empty); else its order of the found notes when it
    // names as many, else ascending. Candidates without a note or a laid-out rectangle take no
    // part; nothing without a data source.
    DrawingOrder indexesInDrawingOrder(const std::optional<IndexSet>& from, NoteType noteType) const;
    // Every item: the background shapes' drawing order, then the text and image notes'.
    std::vector<qint64> allItemIndexesInDrawingOrder() const;

    // ---- Background shapes and stuck items (TDRThoughtGroupViewBackgroundShapes.cpp) --------------
    // Read from the last layout: an index allNoteRects does not hold answers none, -1 or the empty
    // set. A frame overlaps another when they share positive area (touching is not enough), and
    // contains another that lies on or inside its edges.

    // The notes overlapping the shape and the shapes it contains that are drawn after it, as the
    // data source widens them (whole stacks); the empty set for a shape with nothing on it. None
    // for an index that is not a shape, a shape that is not sticky (unless the flag treats every
    // shape as sticky), a board without shapes, or a shape without a laid-out frame. With the flag
    // left out this is also the application's form (none standing for nil).
    std::optional<IndexSet> indexesOfItemsStuckToBackgroundShape(qint64 index, bool treatAllShapesAsSticky = false) const override;
    // The set with the items stuck to each of its shapes added, one level deep.
    IndexSet indexesIncludingItemsStuckToShapes(const IndexSet& from, bool treatAllShapesAsSticky = false) const;
    // The front-most shape (drawing order) that contains the note when the note is a shape, or
    // overlaps it otherwise; -1 for none.
    qint64 indexOfBackgroundShapeEnclosingNote(qint64 index) const override;
    // The shapes behind a text or picture note: those containing or overlapping it, up to the
    // first faded one (backgroundShapeInfo); empty for a shape.
    IndexSet indexesOfBackgroundShapesBehindNote(qint64 index) const override;
    // The shapes whose frame meets the rectangle (edges count).
    IndexSet indexesOfBackgroundShapes(const QRectF& intersecting) const;
    // The laid-out shapes whose position, as the data source reports it, equals the point exactly;
    // none without a data source.
    IndexSet indexesOfBackgroundShapes(QPointF position) const override;
    // The union of the notes' laid-out frames, grown by up to 10 points on each side, never past
    // the board's left or top edge; the zero rectangle for no laid-out note.
    QRectF backgroundShapeRectEnclosingNotes(const IndexSet& indexes) const override;
    // The same around a union of frames already made.
    static QRectF backgroundShapeRectAround(const QRectF& enclosing);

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

    // ---- Orders of notes (TDRThoughtGroupViewNoteOrders.cpp) --------------------------------------
    // Read from rectOfNoteAtIndex: a note not laid out yet counts as the zero rectangle at the
    // origin, and members that name neither a note nor a laid-out rectangle take no part. Keys
    // compare exactly. The published forms of these members take and answer the same values, so
    // they are these members; the direction order's text-movement form is indexArrayFromIndexes
    // (bridged face).

    // The notes ordered for a direction, the furthest in that direction last. X is the left edge,
    // the right edge on a right-to-left board. left: X descending, then bottom ascending; right:
    // X ascending, then top descending; top: top descending, then right descending (right to
    // left: left ascending); bottom (reading order): top ascending, then left ascending (right
    // to left: right descending); none keeps index order. Ties keep index order.
    std::vector<qint64> indexArray(const IndexSet& indexes, TextDirection direction) const override;
    // The last note of that order, NSNotFound for none; and its four named forms.
    qint64 furthestNoteIndex(TextDirection direction, const IndexSet& within) const;
    qint64 leftMostNoteIndex(const IndexSet& fromNotesAt) const;
    qint64 rightMostNoteIndex(const IndexSet& fromNotesAt) const;
    qint64 topMostNoteIndex(const IndexSet& fromNotesAt) const override;
    qint64 bottomMostNoteIndex(const IndexSet& fromNotesAt) const override;
    // The notes other than `orderedByProximityToNoteAt`, nearest first by the distance between
    // top-left corners; equal distances keep index order.
    std::vector<qint64> noteIndexes(const IndexSet& indexes, qint64 orderedByProximityToNoteAt) const override;
    // The data source's connections of the note; none without a data source or an answer.
    std::optional<IndexSet> indexesOfNotesConnectedToNote(qint64 index) const;
    // The notes in reading order, each followed by its connected notes among them, nearest
    // first, and theirs in turn; then as the data source regroups them (its stacks), when it
    // answers any.
    std::vector<qint64> indexArrayOfNotesOrdered(const IndexSet& byClusters) const;

    // ---- Find (TDRThoughtGroupViewFindOperation.h/.cpp) --------------------------------------------

    // One search of the notes for the find panel.
    class FindOperation;
    // The searchable text of a note: the plain text of the data source's formatted text
    // (`useAttributedMethod`) or its plain text; empty without a data source. The note being
    // edited answers the editor's current text.
    QString stringForFindForNote(qint64 index, bool useAttributedMethod) const;

    // ---- Hit testing (TDRThoughtGroupViewHitTesting.cpp, ...ConnectionHitTesting.cpp) -------------
    // Points are board points. A point lies in a rectangle as rectContainsPoint (RectRelations.h)
    // says: the left and top edges belong to it, the right and bottom edges do not, and an empty
    // rectangle holds none. Indexes without a laid-out rectangle are never found or read.

    // How far a jagged or cloud border widens a note's mouse area on the left and on the right.
    static constexpr double mouseAreaBorderAllowance = 10.0;

    // The front-most item holding the point in its mouse area (trackingAreaForNote) or, without
    // the flag, its laid-out rectangle: every text or image note before every background shape,
    // and within each the later-drawn first. -1 for none. Only the items the spatial index finds
    // near the point are looked at.
    qint64 indexOfNote(QPointF point, bool checkMouseTrackingArea = false) const;
    // The message form of indexOfNote(point).
    qint64 indexOfNoteAtPoint(QPointF point) const { return indexOfNote(point); }
    // The handle of the note under the point, tried as left, right, then (image notes and
    // shapes) top, bottom, then (shapes) topLeft, topRight, bottomLeft, bottomRight; none
    // otherwise.
    ResizeType resizingTypeForNote(qint64 index, QPointF point) const;
    // One handle of a note, laid in its mouse area: side strips twice the horizontal padding wide
    // and as tall as the area, top and bottom strips twice the vertical padding tall and as wide;
    // corners min(W / 2, 16) by min(H / 2, 16) of the laid-out size W × H. A shape's strips stop
    // where its corners begin. The zero rectangle for none and for a handle the kind of note
    // lacks (text notes have the sides, image notes the sides, top and bottom).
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
    // The first connection, walking the notes and then their connections in ascending order (each
    // pair once), whose line or label holds the point; only pairs whose laid-out rectangles'
    // union holds it are tested. A line is hit within 2 points of its drawn segment, or within 5
    // points across (sideways for a vertical line, vertically otherwise) of the whole straight
    // line; a label where it is drawn. Nothing without a data source.
    ConnectionHit indexesOfNotes(QPointF point, ConnectionElement element) const;
    ConnectionHit indexesOfNotesForConnectingLineClicked(QPointF point) const
    {
        return indexesOfNotes(point, ConnectionElement::line);
    }
    ConnectionHit indexesOfNotesForLabel(QPointF point) const
    {
        return indexesOfNotes(point, ConnectionElement::label);
    }
    // ---- Auto-fit (TDRThoughtGroupViewAutoFit.cpp, ...AutoFitPredicates.cpp) ------------------------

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
    // Sizes go back through the data source (setWidth, setSize), so every fit is an undoable edit
    // of the owner's. Text is measured as the board lays it out: padding 0, the canvas's
    // line-height policy, the note's text attributes for plain text. A note's "fitted width" is
    // widthForNote(text, 0); its height at a width W is the text's height at W less the
    // horizontal padding, plus the vertical padding; its unwrapped height the same with no width
    // limit (one line per paragraph).

    // The document's undo manager, which the owner gives the canvas; the bulk fit groups its edits
    // there and the command names them. None: no group, no name.
    const std::shared_ptr<UndoManager>& undoManager() const { return m_undoManager; }
    void setUndoManager(std::shared_ptr<UndoManager> undoManager) { m_undoManager = std::move(undoManager); }

    // The bulk fit (TDRThoughtGroupViewInterface): text notes to their text without one trailing
    // line feed (capped by maxWidth when above 0; a note already that wide is not asked), then,
    // after a reload, background shapes front-most first to the rectangle enclosing their stuck
    // items, each laid out again before the next. One undo group; reloads at the end. Pictures
    // and indexes without a laid-out rectangle are passed over. Only the refusal beep when the
    // board is locked, a static preview and the set is empty, all three; nothing without a data
    // source.
    void autoFitNotesAtIndexes(const IndexSet& indexes, double maxWidth) override;
    // The "Auto Fit Notes" command: the selected notes, the step named "Auto Fit Notes". On a
    // locked board or a static preview only the refusal beep.
    void autoFitSelectedNotes(const ValidatedUserInterfaceItem* sender = nullptr);
    // Fits the note to the text about to be committed, with isAutoSizingNote raised around the
    // width request: a one-line note (its height at its width is its unwrapped height) takes the
    // text's fitted width; a note more than 3 points taller than its unwrapped text takes
    // defaultNoteWidth, formatted text only when it is laid out at defaultNoteWidth and stored
    // narrower. Nothing when autoSizesNotes is off, the board is locked or a static preview, or
    // for an index without a laid-out rectangle. None counts as an empty plain text.
    void autoFitNote(qint64 index, const std::optional<TextValue>& textValue);
    // Whether that fit makes the note narrower than the width its data source holds: only for a
    // text that keeps its lines at the note's width; a stored width of 0 always counts. False for
    // none or an index without a laid-out rectangle.
    bool autosizingWillShrinkNoteToFit(qint64 index, const std::optional<TextValue>& textValue) const;

    // (Predicates.) As the notes are stored (storedRectOfNoteAtIndex): a text note whose stored
    // width and fitted width (text without one trailing line feed) agree once rounded down, or a
    // background shape whose size agrees so with the rectangle enclosing its stuck items
    // (anywhere); false for pictures, shapes carrying nothing and indexes without a note. A shape
    // alone reads every note's stored frame: many are asked together through autoFittedShapes.
    bool isAutoFittedItemAtIndex(qint64 index) const override;
    IndexSet autoFittedShapes(const IndexSet& shapes, const std::vector<QRectF>& storedRects) const override;
    // The shapes' drawing order; the items on a shape are widened by the data source, which for a
    // board's coordinator is the data store's stacks.
    std::optional<std::vector<qint64>> storedShapeDrawingOrder(const IndexSet& shapes) const override;
    // Rich text only: the line-height policy, the padding, the text direction, the text system's
    // default font and the user's font changes (a plain-text board takes each note's attributes
    // from its delegate).
    std::optional<QString> storedLayoutRules() const override;
    bool isSingleLineAutoFittedNote(qint64 index) const override;
    bool textValueIsAutoFittedToOneLineForNoteAtIndex(const TextValue& value, qint64 index) const override;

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
    // storedRectOfNoteAtIndex of every note, by index (TDRThoughtGroupViewStoredBoard.cpp).
    std::vector<QRectF> storedNoteRects() const;
    std::optional<std::vector<qint64>> indexesOfNotesReachingX(double x, double top, double bottom) const override;
    void reloadData() override;
    IndexSet usedUniqueIDs() const override;
    void setUsedUniqueIDsProvider(std::function<IndexSet()> provider) override
    {
        m_usedUniqueIDsProvider = std::move(provider);
    }
    QRectF visibleRect() const override;
    std::optional<QString> windowSavedFrame() const override;
    bool windowIsFullScreen() const override;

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

    // The renderer: the drawing pass, shadows, connections, the pass's memo, the pattern phase.
    TDRCanvasRenderer& renderer() const;

    // What a drawing is for (TDRCanvasDrawingOptions.h).
    using DrawingOptions = CanvasDrawingOptions;
    // Paints the board area `rect` into the painter; see TDRCanvasRenderer::drawBoard.
    void drawBoard(QPainter& painter, const QRectF& rect, const DrawingOptions& options);
    void drawBoard(QPainter& painter, const QRectF& rect) { drawBoard(painter, rect, DrawingOptions()); }

    // The pass for the dirty rectangle; see TDRCanvasRenderer::draw.
    void draw(const QRectF& dirtyRect);
    void drawRect(const QRectF& dirtyRect) { draw(dirtyRect); }

    // How far outside the area drawn a note's bounds may lie and it (and its shadow) still be drawn.
    static constexpr double noteDrawingPadding = 20.0;

    // The shapes, or the text and image notes, among `indexes` (none: all notes) in drawing order,
    // and the set of them (indexesInDrawingOrder for those kinds) (TDRThoughtGroupViewNoteOrders.cpp).
    DrawingOrder backgroundShapeIndexesInDrawingOrderInfo(const std::optional<IndexSet>& indexes = std::nullopt) const;
    DrawingOrder noteIndexesInDrawingOrder(const std::optional<IndexSet>& indexes = std::nullopt) const;

    // The one shadow description shared by all notes; the shadow pass rewrites it for each note.
    // Offset and blur radius are in base units of the device (device-independent pixels, points on
    // paper), unflipped: a negative height is downwards.
    struct NoteShadow {
        Color color = Color::gray(0.0, 1.0 / 3.0);
        QSizeF offset;
        double blurRadius = 0;
    };
    const NoteShadow& noteShadow() const { return m_noteShadow; }

    // Every connection among `indexes` once; see TDRCanvasRenderer::drawConnectionsBetweenNotes.
    void drawConnectionsBetweenNotes(const IndexSet& indexes, const QRectF& clipRect, QPointF drawingOffset,
                                     NoteConnectionDrawingMethod drawingConnectionType, bool maskShapes);
    // Connection label geometry, shared by the drawing and the hit test of labels
    // (TDRThoughtGroupViewConnectionLabels.cpp).
    // Where the label of a connection between notes drawn in `boundsA` and `boundsB` lies: the
    // visible ends of the line (where it leaves each note's bounds, less `drawingOffset`), their
    // middle, the box standing on the middle (the label's size, its width at most the visible
    // length less 10, so it may be empty or negative), the label as it is laid out in the box
    // (cut with an ellipsis when it asks to be and is too wide) and the upright angle, in degrees,
    // it is turned by about the middle. The drawing and the hit test of labels share it.
    struct ConnectionLabelGeometry {
        QPointF start;
        QPointF end;
        QPointF middle;
        QRectF box;
        AttributedString text;
        double angle = 0;
    };
    ConnectionLabelGeometry connectionLabelGeometry(const QRectF& boundsA, const QRectF& boundsB,
                                                    const AttributedString& label,
                                                    QPointF drawingOffset = QPointF()) const;
    // The turn by `angle` degrees about `centre`: a translation to it, the rotation, a translation
    // back. Labels are drawn through it and clicks turned back through it.
    static QTransform connectionLabelTransform(QPointF centre, double angle);

    // Arrow length for head points `distance` apart: d / 2 - 6 within 1 to 8, rounded half away
    // from zero.
    static double connectionArrowLength(double distance);
    // The angle, in degrees, a label on the line from p1 to p2 is turned by: never upside down.
    static double connectionLabelAngle(QPointF p1, QPointF p2);
    // ---- Drawing pass -------------------------------------------------------------------------------

    // Brackets one drawing of the board. While one is open (on this canvas; scopes nest), the
    // board's background shapes are found once and the shapes behind each note and the colour
    // behind it are worked out once; the outermost scope's end drops all of it. Every query below
    // that needs them opens one of its own, so outside a drawing each call works afresh
    // (the renderer keeps the memo: TDRCanvasRenderer::openPass).
    class DrawingPassScope {
    public:
        explicit DrawingPassScope(TDRThoughtGroupView& view);
        ~DrawingPassScope();
        DrawingPassScope(const DrawingPassScope&) = delete;
        DrawingPassScope& operator=(const DrawingPassScope&) = delete;

    private:
        TDRThoughtGroupView& m_view;
    };

    // The background shapes under a note, and whether one of them is faded.
    struct BackgroundShapeInfo {
        IndexSet indexesOfBackgroundShapes;
        bool isFaded = false;
        friend bool operator==(const BackgroundShapeInfo&, const BackgroundShapeInfo&) = default;
    };

    // One answer per index, in order. A shape, or an index without a laid-out rectangle, has
    // (empty, false). Otherwise the shapes, in ascending index order, whose rectangles contain or
    // overlap the note's, up to and including the first one the delegate fades. The shapes come
    // from the canvas's shape cache, found on first use and dropped by every reload and at the end
    // of every drawing pass (TDRThoughtGroupViewBackgroundShapes.cpp).
    std::vector<BackgroundShapeInfo> backgroundShapeInfo(const std::vector<qint64>& indexes) const;

    // What a print, a PDF or a board image has to show; see TDRCanvasRenderer::printingRect.
    QRectF printingRect(const std::optional<IndexSet>& indexes = std::nullopt);

    // ---- Note outlines -------------------------------------------------------------------------------

    // The corner radius of a rounded outline before any growth for a thick border.
    static constexpr double noteCornerRadius = 11.0;
    // The teeth of jagged outlines and the bubbles of cloud outlines.
    static constexpr double noteOutlineZig = 12.0;
    static constexpr double noteOutlineZag = 4.0;
    static constexpr double noteOutlineBubbleWidth = 10.0;
    // Jagged and cloud outlines are this much wider than the note on the left and on the right.
    static constexpr double noteShapeXPadding = 5.0;

    struct BorderInfo {
        QRectF rect;
        double adjustedCornerRadius = 0;
        friend bool operator==(const BorderInfo&, const BorderInfo&) = default;
    };

    // The outline rectangle and corner radius of a note laid out in `noteRect` (shadows have the
    // note's shape): jagged and cloud notes that are not image notes widened by the side padding,
    // rounded and square ones grown for their border by rectWithBorderInfo. The thickness is taken
    // to 0…5, as the note drawing takes it.
    BorderInfo updateNoteRectAndBorderRadius(qint64 noteIndex, const QRectF& noteRect, NoteBorderStyle borderType);

    // The outline of a note: a plain rectangle (square), zig-zag (jagged), cloud, or a rounded
    // rectangle of the radius (rounded and any other value).
    static BezierPath notePath(const QRectF& noteRect, double borderRadius, NoteBorderStyle borderType);

    // For jagged and cloud styles first narrows the rectangle by the side padding. A border of 2 or
    // more then grows the rectangle by thickness − 1 on every side and the radius by half the
    // thickness rounded up, unless the note is selected and drawn on the screen (no drawing counts
    // as the screen) without rendering an image or a drag image.
    BorderInfo rectWithBorderInfo(qint64 index, const QRectF& rect, NoteBorderStyle borderType, qint64 borderThickness,
                                  double cornerRadius);

    struct SupplementaryOuterColors {
        std::optional<Color> selectionColor;
        std::optional<Color> editingNoteOuterColor;
    };

    // The selection halo and the edited note's outline colour: none without a window, without a
    // selection, when printing or rendering an image. In the active window the palette's highlight
    // and that blended 0.4 toward white; otherwise black blended 0.65 toward the background (grey
    // 0.5 on a picture) and grey 0.831.
    SupplementaryOuterColors supplementaryOuterColorsForNotesInfo(bool isPrinting);

    // ---- Note colours --------------------------------------------------------------------------------

    // What lies behind a note: the colour its body shows, the colour directly beneath it, and
    // whether the body is a faded fill that has to be blended over a visible picture.
    class NoteBackgroundColourInfo {
    public:
        NoteBackgroundColourInfo(Color color, Color shapeColor, bool needsBackgroundBlend)
            : m_color(std::move(color)), m_shapeColor(std::move(shapeColor)), m_needsBackgroundBlend(needsBackgroundBlend)
        {
        }
        const Color& color() const { return m_color; }
        const Color& shapeColor() const { return m_shapeColor; }
        bool needsBackgroundBlend() const { return m_needsBackgroundBlend; }
        friend bool operator==(const NoteBackgroundColourInfo&, const NoteBackgroundColourInfo&) = default;

    private:
        Color m_color;
        Color m_shapeColor;
        bool m_needsBackgroundBlend;
    };

    // The colour behind note `index`: its own fill unless faded; else what lies beneath, the
    // topmost shape of `backgroundShapeIndexesArray` (drawing order, bottom first; none: no shape
    // counts) under it or the canvas colour, with a faded fill blended toward that.
    NoteBackgroundColourInfo backgroundColorInfo(qint64 index,
                                                 const std::optional<std::vector<qint64>>& backgroundShapeIndexesArray);
    // The note's surroundings: the shape colour over shapes (not for the edited note), else the
    // canvas colour.
    Color adjustedBackgroundColorForNote(qint64 index, bool hasBackgroundShapes, const NoteBackgroundColourInfo& info);
    // The readable colour for the whole of a note's text; none when the note has a text colour.
    std::optional<Color> adjustedForegroundColorForNote(qint64 index, bool hasBackgroundShapes,
                                                        const NoteBackgroundColourInfo& info);
    // Lines and arrow heads between the two notes; the preferred text colour when one is set.
    Color adjustedForegroundColorForLine(qint64 noteIndex, qint64 otherNoteIndex);
    // Connection labels: the contrast of the board at alpha 0.5.
    Color adjustedForegroundColorForLabel();
    // The user's default text colour preference, when it holds a colour.
    std::optional<Color> preferredDefaultTextColor();

    // ---- Pattern phase (TDRCanvasRenderer.h, forwarded) ------------------------------------------

    // Where a pattern tile corner lies; see TDRCanvasRenderer::patternPhaseForCurrentContext.
    QPointF patternPhaseForCurrentContext();

    // ---- Drawing one note ---------------------------------------------------------------------------

    // Paints note `index`, laid out in `noteRect`, into the current graphics context: its border
    // and fill in its outline, its picture, text or (an empty shape on the screen) help text, its
    // fading, and with `checkMouseOver` the dashed boundary of the note under the pointer and the
    // tint of a drop target. `backgroundShapeIndexesArray` is the shapes' drawing order, bottom
    // first; none draws the note alone. Leaves the colour it set last in the painter (its brush);
    // every other state it changes it restores. Nothing is drawn without a current context.
    void drawNote(qint64 index, const QRectF& noteRect, bool checkMouseOver,
                  const std::optional<std::vector<qint64>>& backgroundShapeIndexesArray);
    void drawNote(qint64 index, const QRectF& noteRect) { drawNote(index, noteRect, false, std::nullopt); }
    void drawNote(qint64 index, const QRectF& noteRect, const std::vector<qint64>& backgroundShapeIndexesArray)
    {
        drawNote(index, noteRect, false, backgroundShapeIndexesArray);
    }

    // Whether the empty shape `index` shows its help text: not without an order or a laid-out
    // rectangle, nor when a note lies on it or a shape inside it is drawn above it.
    bool shapeShouldDrawHelpText(qint64 index, const std::optional<std::vector<qint64>>& backgroundShapesDrawingOrder);

    // The note's rich text, in the readable colour for what lies behind it unless the note has a
    // text colour of its own.
    AttributedString attributedStringWithAdjustedForegroundColorForNote(qint64 index, bool hasBackgroundShapes,
                                                                       const NoteBackgroundColourInfo& info);

    // Draws the text in `rect` with this thread's note-text system, switching its line-height
    // policy only when `useStringDrawingCompatibility` asks for the other one.
    void drawNoteUsingCustomLayoutManager(const AttributedString& string, const QRectF& rect,
                                          bool useStringDrawingCompatibility = false);
    // Small detail at the text detail scale (TDRThoughtGroupViewTextBars.cpp): whether the text's
    // lines are below a pixel there, so that it is estimated and drawn as a bar; the same with the
    // room its ink takes (estimatedTextArea), none for text that is not; the text in `rect` as
    // that bar, in `color` or else its first colour (black without one), as light as its ink
    // spread over the rectangle; whether note corners, teeth and bubbles are below half a pixel,
    // so that outlines are drawn as their rectangles.
    bool showsAsTextBars(const AttributedString& string, bool useStringDrawingCompatibility) const;
    std::optional<double> textInkBelowAPixel(const AttributedString& string, bool useStringDrawingCompatibility) const;
    void drawTextBar(const AttributedString& string, const QRectF& rect, double ink,
                     const std::optional<Color>& color = std::nullopt);
    bool outlinesAreBelowAPixel() const;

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
    void updateFadedPatternColor();
    // The data source and delegate take the canvas by non-const reference.
    TDRThoughtGroupView& asked() const { return const_cast<TDRThoughtGroupView&>(*this); }
    // Measured height of note text (padding off, the canvas's line-height policy).
    double measuredHeight(const AttributedString& string, double width) const;
    double measuredHeight(const QString& string, const TextAttributes& attributes, double width) const;
    double heightThroughMemo(const MeasuredText& text) const;
    // The widest line of the text without a width limit (padding off), through the same memo.
    double drawingWidthThroughMemo(const MeasuredText& text) const;
    // Formatted text as the canvas measures it (its line-height policy; no width yet).
    MeasuredText measuredText(const AttributedString& string) const;
    // autoFittedWidth and widthForNote of text as the canvas measures it; given its drawing width
    // (drawingWidthThroughMemo's), when known already.
    double autoFittedTextWidth(const MeasuredText& text, std::optional<double> drawingWidth = std::nullopt) const;
    double widthForNoteText(const MeasuredText& text, double maxWidth, std::optional<double> drawingWidth = std::nullopt) const;

    // Auto-fit's measures (TDRThoughtGroupViewAutoFit.cpp).
    double unwrappedNoteHeight(const AttributedString& text) const;
    double unwrappedNoteHeight(const MeasuredText& text) const;
    // The fitted width of plain text in the attributes, rounded up, never below 20.
    double fittedWidth(const QString& string, const TextAttributes& attributes) const;
    // A note's text as the fit measures it: formatted on a rich-text canvas, else plain in the
    // note's attributes, without the line feed it ends with; empty without a data source. A note
    // whose text did not change gives the same text, so its measures are remembered.
    MeasuredText fittedNoteText(qint64 index) const;
    // Where a note laid out in `rect` stands at `newWidth`: right-aligned notes keep their right
    // edge and centred ones their centre when the delegate lets them move; on a right-to-left
    // board a note not moved so keeps its right edge; y never changes.
    QPointF autoFitPosition(qint64 index, const QRectF& rect, double newWidth) const;
    // The laid-out rectangle; none for an index without one.
    std::optional<QRectF> laidOutRect(qint64 index) const;

    // Rebuilds the tracking areas and brings the hover note up to date with the pointer
    // (TDRCanvasHover.h).
    void updateTrackingAreas();

    static constexpr ChangeStream<bool> isZoomingStream{0};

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
    // The background shapes' indexes, found on first use; every reload, new layout and the start
    // and end of every drawing pass drop them.
    mutable std::optional<IndexSet> m_backgroundShapeIndicesCache;
    bool m_isRichText = true;
    bool m_usesDisabledAppearance = false;
    bool m_usesDashesForLinesWithoutArrows = true;
    Color m_backgroundColor;
    std::optional<Color> m_backgroundColorPatternImageAverageColor;
    qint64 m_editedNoteIndex = -1;
    bool m_isEditable = true;
    // The resize gesture under way and the double click.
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
    bool m_isDrawingToImage = false;
    bool m_isDrawingDragImage = false;
    bool m_isDrawingThumbnailImage = false;
    std::optional<double> m_textDetailScale;
    qint64 m_exportShapeNumber = 0;
    std::vector<QRectF> m_allNoteRects;
    struct DeferredLayout {
        bool whole = false;
        IndexSet notes;
        // Notes that entered or left, or whose connections changed, since the last layout: the
        // frame, the tracking areas and the whole view follow once they are laid out.
        bool listChanged = false;
        // Of `notes`, those whose connections are to be filed anew.
        IndexSet connections;
    };
    bool canFollowNoteListChange() const;
    // Lays out the notes that entered or changed their connections, then what a layout of the
    // whole board would do after them.
    void layOutChangedNoteList(const IndexSet& notes, const IndexSet& connections);
    // The connection index without the notes at `removed` (indexes before), or with places opened
    // at `inserted`; the pairs of `connections` filed anew from the data source.
    void eraseFromConnectionIndex(const IndexSet& removed);
    void openInConnectionIndex(const IndexSet& inserted);
    void fileConnectionsAnew(const IndexSet& notes);
    DeferredLayout m_deferredLayout;
    // Sizes the board frame around the laid-out rectangles (tile's rule).
    void fitBoardFrameToNotes();
    // The connections filed by the union of their notes' rectangles (TDRThoughtGroupViewConnectionIndex.cpp):
    // filed with every layout of the whole board, kept up to date by the layouts of a few notes, and
    // built when a paint asks after rectangles were given rather than laid out.
    struct ConnectionIndex;
    std::shared_ptr<ConnectionIndex> m_connectionIndex;
    std::shared_ptr<ConnectionIndex> buildConnectionIndex() const;
    // After a layout of the whole board: its rectangles into the spatial index and its connections
    // into the connection index, the two filed at once.
    void fileLaidOutNotes();
    // Both ends of every connection whose notes' rectangles, grown by `allowance`, meet the area;
    // none when the board cannot be filed.
    std::optional<IndexSet> notesOfConnectionsNear(const QRectF& area, double allowance) const;
    void updateConnectionIndex(const IndexSet& notes);
    // After a scale change: the frame and the pointer's note, without laying the notes out again.
    void followScale();
    void dropSelectionPastTheNotes();
    std::shared_ptr<SpatialRectIndex> m_noteRectIndex;
    mutable bool m_noteRectIndexIsStale = true;
    // Heights measured for the board's texts, kept between layouts.
    std::shared_ptr<MeasuredHeightMemo> m_heightMemo;
    // While tiling gathers the texts to measure as one batch.
    struct DeferredMeasurements;
    DeferredMeasurements* m_deferredMeasurements = nullptr;
    // Measuring notes off screen later: whether the last layout holds provisional heights, and
    // whether completeLayout() is on its way.
    bool m_measuresOffscreenNotesLater = false;
    bool m_hasProvisionalLayout = false;
    bool m_layoutCompletionScheduled = false;
    // Open reload batches, and whether one of them was asked to reload.
    int m_reloadBatchDepth = 0;
    bool m_reloadBatchWantsReload = false;
    // A provisional height for a text not measured yet: its length in lines of its first font.
    static double estimatedHeight(const MeasuredText& text);
    qint64 m_mouseOverIndex = -1;
    double m_scaleFactor = 1.0;
    std::optional<Color> m_fadedPatternColor;
    bool m_hasPatternImageBackground = false;
    // An edit in place: its start, font steps and end; it reaches the editor's placement and the
    // layout follow-up of a note widened for its edit.
    friend class TDRCanvasEditSession;
    std::unique_ptr<TDRCanvasEditSession> m_editSession;
    // Drag source and drop target.
    std::unique_ptr<TDRCanvasDragAndDrop> m_dragAndDrop;
    // The frame follow-up: its filter and viewport watch go first at teardown.
    std::unique_ptr<TDRCanvasFrameFollowing> m_frameFollowing;
    // Zoom: stores the scale and reaches the frame and layout follow-up that come with it.
    friend class TDRCanvasZoom;
    std::unique_ptr<TDRCanvasZoom> m_zoom;
    std::unique_ptr<TDRCanvasSlideShow> m_slideShow;
    std::unique_ptr<TDRCanvasAccessibility> m_accessibility;
    bool m_showsNoteBoundariesOnMouseOver = true;
    // Hover, cursor, tracking areas and tool tips.
    std::unique_ptr<TDRCanvasHover> m_hover;
    bool m_connectionsPointToEdges = false;

    // Board drawing: the pass, shadows, connections and the pass's memo; reaches the drawing
    // flags and the shape cache.
    NoteShadow m_noteShadow;
    friend class TDRCanvasRenderer;
    std::unique_ptr<TDRCanvasRenderer> m_renderer;
    // The help text of an empty shape laid out in `noteRect`, in the contrast of `color`.
    void drawShapeHelpText(const QRectF& noteRect, const Color& color);

    // The cached shape indexes, found when the cache is empty.
    const IndexSet& backgroundShapeIndexes() const;
    // Through the pass's memo when a pass is open.
    BackgroundShapeInfo backgroundShapeInfoForNote(qint64 index) const;
    // False when no shape of the board is faded (found once a drawing pass); true outside a pass.
    bool mayAnyBackgroundShapeBeFaded() const;
    // The shapes of the shape cache whose laid-out rectangles meet `rect` (rectsIntersect),
    // ascending; inside a drawing pass from the shapes alone, filed once for the pass.
    std::vector<qint64> backgroundShapesMeeting(const QRectF& rect) const;
    // The cached shapes in drawing order (indexesInDrawingOrder for them).
    std::vector<qint64> backgroundShapesInDrawingOrder() const;
    // Each shape's place in the shapes' drawing order.
    QHash<qint64, qint64> backgroundShapeDrawingPositions() const;
    // indexesOfItemsStuckToBackgroundShape with the drawing positions found once for many shapes.
    std::optional<IndexSet> itemsStuckToBackgroundShape(qint64 index, bool treatAllShapesAsSticky,
                                                        std::optional<QHash<qint64, qint64>>& drawingPositions) const;
    // The colour info under the pass's shape order `shapesID` (-1: none); `inProgress` holds the
    // notes whose colour waits on this one.
    NoteBackgroundColourInfo backgroundColorInfo(qint64 index, const std::vector<qint64>* inProgress, int shapesID);
    Color lineReferenceColor();

    QRectF m_boardFrame;
    // Selection, the marquee and the forwarding of selection changes to the delegate.
    std::unique_ptr<TDRCanvasSelection> m_selection;
    std::function<IndexSet()> m_usedUniqueIDsProvider;
    std::shared_ptr<UndoManager> m_undoManager;

    // The mouse buttons: the press under way, other buttons' presses and the contextual menu,
    // which it shows through popUpContextMenu.
    friend class TDRCanvasMousePress;
    std::unique_ptr<TDRCanvasMousePress> m_mousePress;

    // Arrow keys and the movement-mode panel; reads the board frame as it stands.
    friend class TDRCanvasKeyboardMoves;
    std::unique_ptr<TDRCanvasKeyboardMoves> m_keyboardMoves;

    // The keyboard and menu validation; Tab without a delegate moves the focus on, and the page
    // keys read the board frame as it stands.
    friend class TDRCanvasKeyboard;
    std::unique_ptr<TDRCanvasKeyboard> m_keyboard;
};

} // namespace tdr

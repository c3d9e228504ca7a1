#pragma once
// One document's window and interface state: window frame and full-screen flag, footer and
// inspector visibility, the inspector's collapsed sections, the note editor's seven
// text-checking switches, page guides, zoom, scroll point, selection and movement mode.
// It is kept per user in the document's state file, not in the document. TDRDataManager owns one
// for its whole life; TDRDataManager will alias this type as TDRDataManager::InterfaceUISettings.
//
// Four fields publish their changes (isFullScreen, showInspector,
// thoughtGroupViewBackgroundColor, moveMode): every assignment, the state file's included, is
// announced before it is stored (the object-wide will-change signal, then the value to the
// field's publisher), also when the value does not change. The other fields are plain values.
//
// The header is laid out by concern; each concern's code lives in InterfaceUISettings<Concern>.cpp.
// Main thread only.
#include "Platform/Color.h"
#include "Platform/IndexSet.h"
#include "Platform/Observable.h"

#include <QPointF>
#include <QString>
#include <memory>
#include <optional>

namespace tdr {

class KeyedArchiver;
class KeyedUnarchiver;
class XMLElement;

// Names in the state file, shared by its reader and its writer.
namespace InterfaceUISettingsXML {
inline constexpr char rootElement[] = "TandrelUISettings";
inline constexpr char windowFrame[] = "WindowFrame";
inline constexpr char fullScreen[] = "FullScreen"; // attribute of "WindowFrame"
inline constexpr char maximized[] = "Maximized";   // attribute of "WindowFrame"
inline constexpr char screen[] = "Screen";         // attribute of "WindowFrame", with "Maximized"
inline constexpr char inspector[] = "Inspector";
inline constexpr char show[] = "Show"; // attribute of "Inspector"
inline constexpr char collapseNoteFormatOptions[] = "CollapseNoteFormatOptions"; // children of "Inspector"
inline constexpr char collapseNoteStyles[] = "CollapseNoteStyles";
inline constexpr char collapseDocumentSettings[] = "CollapseDocumentSettings";
inline constexpr char scrollPoint[] = "ScrollPoint";
inline constexpr char scaleFactor[] = "ScaleFactor";
inline constexpr char selection[] = "Selection";
inline constexpr char moveMode[] = "MoveMode";
inline constexpr char guides[] = "Guides";
inline constexpr char spellCheckEnabled[] = "SpellCheckEnabled";
inline constexpr char grammarCheckEnabled[] = "GrammarCheckEnabled";
inline constexpr char correctionEnabled[] = "CorrectionEnabled";
inline constexpr char smartCopyPaste[] = "SmartCopyPaste"; // written for insert-and-delete, never read
inline constexpr char smartQuotes[] = "SmartQuotes";
inline constexpr char smartDashes[] = "SmartDashes";
inline constexpr char smartInsertAndDelete[] = "SmartInsertAndDelete";
inline constexpr char substitutions[] = "Substitutions";
inline constexpr char hideFooter[] = "HideFooter";
} // namespace InterfaceUISettingsXML

class InterfaceUISettings : public Observable {
public:
    // ===== Construction (InterfaceUISettings.cpp) ====================================

    // Every field at its default; the seven text-checking switches are the preferences'
    // values (TDRPref::defaults()) at this moment, false for a preference that holds nothing.
    InterfaceUISettings();

    // ===== Fields, in declaration order ==============================================

    // The window's frame in the window layer's saved-frame text (SavedWindowFrame.h), kept as
    // read; none until a state file or the application gives one.
    const std::optional<QString>& windowFrame() const { return m_windowFrame; }
    void setWindowFrame(std::optional<QString> frame) { m_windowFrame = std::move(frame); }

    // Whether the window filled its screen, maximised (its frame is the one it had before), and
    // the name of that screen; none when not known. Kept as read, for the window to restore; no
    // archive or bridge but the state file's carries them.
    bool isMaximized() const { return m_isMaximized; }
    void setIsMaximized(bool maximized) { m_isMaximized = maximized; }
    const std::optional<QString>& screenName() const { return m_screenName; }
    void setScreenName(std::optional<QString> name) { m_screenName = std::move(name); }

    bool hideFooter() const { return m_hideFooter; }
    void setHideFooter(bool hide) { m_hideFooter = hide; }

    // Published.
    bool isFullScreen() const { return m_isFullScreen; }
    void setIsFullScreen(bool fullScreen);
    Publisher<bool> isFullScreenPublisher() { return publisher(isFullScreenStream); }

    // Published.
    bool showInspector() const { return m_showInspector; }
    void setShowInspector(bool show);
    Publisher<bool> showInspectorPublisher() { return publisher(showInspectorStream); }

    // Published. Kept for the canvas; no file, archive or bridge carries it. Clear by default.
    const Color& thoughtGroupViewBackgroundColor() const { return m_thoughtGroupViewBackgroundColor; }
    void setThoughtGroupViewBackgroundColor(Color color);
    Publisher<Color> thoughtGroupViewBackgroundColorPublisher() { return publisher(thoughtGroupViewBackgroundColorStream); }

    // The inspector's three sections.
    bool collapseNoteFormatOptions() const { return m_collapseNoteFormatOptions; }
    void setCollapseNoteFormatOptions(bool collapse) { m_collapseNoteFormatOptions = collapse; }
    bool collapseNoteStyles() const { return m_collapseNoteStyles; }
    void setCollapseNoteStyles(bool collapse) { m_collapseNoteStyles = collapse; }
    bool collapseDocumentSettings() const { return m_collapseDocumentSettings; }
    void setCollapseDocumentSettings(bool collapse) { m_collapseDocumentSettings = collapse; }

    // The note editor's text-checking switches.
    bool isContinuousSpellCheckingEnabled() const { return m_isContinuousSpellCheckingEnabled; }
    void setIsContinuousSpellCheckingEnabled(bool enabled) { m_isContinuousSpellCheckingEnabled = enabled; }
    bool isGrammarCheckingEnabled() const { return m_isGrammarCheckingEnabled; }
    void setIsGrammarCheckingEnabled(bool enabled) { m_isGrammarCheckingEnabled = enabled; }
    bool isAutomaticSpellingCorrectionEnabled() const { return m_isAutomaticSpellingCorrectionEnabled; }
    void setIsAutomaticSpellingCorrectionEnabled(bool enabled) { m_isAutomaticSpellingCorrectionEnabled = enabled; }
    bool isAutomaticQuoteSubstitutionEnabled() const { return m_isAutomaticQuoteSubstitutionEnabled; }
    void setIsAutomaticQuoteSubstitutionEnabled(bool enabled) { m_isAutomaticQuoteSubstitutionEnabled = enabled; }
    bool isAutomaticDashSubstitutionEnabled() const { return m_isAutomaticDashSubstitutionEnabled; }
    void setIsAutomaticDashSubstitutionEnabled(bool enabled) { m_isAutomaticDashSubstitutionEnabled = enabled; }
    bool isAutomaticInsertAndDeleteEnabled() const { return m_isAutomaticInsertAndDeleteEnabled; }
    void setIsAutomaticInsertAndDeleteEnabled(bool enabled) { m_isAutomaticInsertAndDeleteEnabled = enabled; }
    bool isAutomaticTextReplacementEnabled() const { return m_isAutomaticTextReplacementEnabled; }
    void setIsAutomaticTextReplacementEnabled(bool enabled) { m_isAutomaticTextReplacementEnabled = enabled; }

    bool showsPageGuides() const { return m_showsPageGuides; }
    void setShowsPageGuides(bool shows) { m_showsPageGuides = shows; }

    // The canvas's zoom to restore; the window ignores a zoom that is not above 0.
    double scaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(double scale) { m_scaleFactor = scale; }

    // The board point the canvas was scrolled to.
    QPointF scrollPoint() const { return m_scrollPoint; }
    void setScrollPoint(QPointF point) { m_scrollPoint = point; }

    // Drawing-order positions of the selected notes.
    const IndexSet& selection() const { return m_selection; }
    void setSelection(IndexSet selection) { m_selection = std::move(selection); }

    // Published. Movement mode: the arrow keys move the selected notes.
    bool moveMode() const { return m_moveMode; }
    void setMoveMode(bool moveMode);
    Publisher<bool> moveModePublisher() { return publisher(moveModeStream); }

    // ===== The state file (InterfaceUISettingsXML.cpp) ===============================

    // Sets each field whose element or attribute the state file's root element carries, and
    // leaves the others alone; the document version has no effect. Never fails, never logs:
    // unreadable text gives the text forms' fallbacks (false, 0.0, (0, 0), the readable part of
    // an index set). A scroll point is brought within the board (maximumBoardCoordinate), so no
    // astronomical offset reaches the canvas.
    void update(const XMLElement& root, std::optional<double> documentVersion = std::nullopt);

    // ===== Keyed archive form (InterfaceUISettingsCoding.cpp) ========================
    // Nineteen fields under their keys ("windowFrame" only when set); the background colour is
    // not archived. Usable with KeyedArchiver::archivedData and encodeObject.

    static QString archiveClassName();
    void encode(KeyedArchiver& archiver) const;

    // The decoding initialiser: the defaults of a new object (preferences included), then every
    // archived field, set silently. "windowFrame" may be absent or null; any other key missing,
    // a value of the wrong type, or a zoom or scroll point that is not finite fails the coder
    // (coder.error() tells why) and makes no object. `coder` reads an object of archiveClassName().
    static std::unique_ptr<InterfaceUISettings> decode(const KeyedUnarchiver& coder);
    // The object archived as the root of `data`, or none with the reason in `error`.
    static std::unique_ptr<InterfaceUISettings> unarchived(const QByteArray& data, QString* error = nullptr);

    // ===== Debug text (InterfaceUISettingsDescription.cpp) ===========================

    // Several lines, one per field under a heading, values aligned; no line break at the end.
    QString tdrDebugDescription() const;

private:
    // Calls visit(key, field) for every archived field, in key order; Self is this class, const
    // for encoding. Defined with the archive code, the only user.
    template <typename Self, typename Visit>
    static void visitArchivedFields(Self& settings, Visit&& visit);

    static constexpr ChangeStream<bool> isFullScreenStream{0};
    static constexpr ChangeStream<bool> showInspectorStream{1};
    static constexpr ChangeStream<Color> thoughtGroupViewBackgroundColorStream{2};
    static constexpr ChangeStream<bool> moveModeStream{3};

    std::optional<QString> m_windowFrame;
    bool m_isMaximized = false;
    std::optional<QString> m_screenName;
    bool m_hideFooter = false;
    bool m_isFullScreen = false;
    bool m_showInspector = false;
    Color m_thoughtGroupViewBackgroundColor = Color::gray(0.0, 0.0); // the platform's clear colour
    bool m_collapseNoteFormatOptions = false;
    bool m_collapseNoteStyles = true;
    bool m_collapseDocumentSettings = false;
    bool m_isContinuousSpellCheckingEnabled = false;
    bool m_isGrammarCheckingEnabled = false;
    bool m_isAutomaticSpellingCorrectionEnabled = false;
    bool m_isAutomaticQuoteSubstitutionEnabled = false;
    bool m_isAutomaticDashSubstitutionEnabled = false;
    bool m_isAutomaticInsertAndDeleteEnabled = false;
    bool m_isAutomaticTextReplacementEnabled = false;
    bool m_showsPageGuides = false;
    double m_scaleFactor = 1.0;
    QPointF m_scrollPoint;
    IndexSet m_selection;
    bool m_moveMode = false;
};

} // namespace tdr

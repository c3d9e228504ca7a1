#pragma once
// One open document's side of the framework. The application's document makes exactly one, before
// any file is read, and keeps it for the document's whole life. It owns the board's model (the data
// store) and the document's two settings objects (display settings, which travel in the file, and
// window and interface state, which live in the per-user state file), reads a document file into
// them, hands out a writer for every save, and holds the canvas the store reaches through it.
//
// Ownership: a data manager lives in a std::shared_ptr (create()); its data store holds it weakly,
// and it holds its coordinator weakly, so it must outlive its coordinator. It owns the store, both
// settings objects and its canvas reference (shared with the window).
//
// Until the window gives it its canvas (setThoughtGroupView), the data manager holds a placeholder
// canvas, and whatever reading applies to the canvas (lock, background colour, text padding) lands
// there.
//
// Reading never throws: a failed read leaves a message (documentReadErrorString) that the
// application turns into its own error.
//
// Observable: isShowingImportAndSplit publishes every assignment. Main thread only, except
// writer(), which may be called from the thread that saves.
//
// Concerns, each in a file of its own:
//   TDRDataManager.cpp             creation, properties, update(data:), debug text
//   TDRDataManagerReading.cpp      the root, the identifier, lock, print settings, labels, styles,
//                                  stacks and auto-fit
//   TDRDataManagerReadingNotes.cpp notes and background shapes, their ids and positions
//   TDRDataManagerParsing.cpp      the one parse of a document, reading notes and labels as it goes
//   TDRDataManagerUISettings.cpp   the display settings and interface state of a read document
//   TDRDataManagerStateFile.cpp    the per-user state file
//   TDRDataManagerDefaultNoteStyles.cpp
//                                  the user's default note styles file
//   TDRDataManagerWriting.cpp      the writer
//   TDRDataManagerBridge.cpp       plain values for the application
//   TDRDataManagerCoding.cpp       the coded form
#include "Classes/DataManager/DefaultNoteStylesFile.h"
#include "Classes/DataManager/DocumentFormat.h"
#include "Classes/DataManager/PerUserFolders.h"
#include "Platform/Observable.h"
#include "Protocols/TDRThoughtGroupViewProvider.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFile;
class QFont;
class QJsonObject;
class QJsonValue;

namespace tdr {

class Color;
class DataStore;
class DocumentUISettings;
class InterfaceUISettings;
class Label;
class NoteFittingAdjustments;
class NoteStyle;
class PictureBudget;
class PrintInfo;
class TDRCoordinator;
class TDRDocumentWriter;
class TDRNote;
class UndoManager;
class UniqueIDManager;
class XMLElement;
struct OpenedFileStatus;

class TDRDataManager final : public Observable,
                             public TDRThoughtGroupViewProvider,
                             public std::enable_shared_from_this<TDRDataManager> {
    struct CreationKey {
        explicit CreationKey() = default;
    };

public:
    using DataStore = tdr::DataStore;
    using DocumentUISettings = tdr::DocumentUISettings;
    using InterfaceUISettings = tdr::InterfaceUISettings;
    using UniqueIDManager = tdr::UniqueIDManager;
    using Document = DocumentFormat;
    using Notes = std::vector<std::shared_ptr<TDRNote>>;

    // The one failure of reading a document: the bytes hold no usable "TandrelDocument" root.
    enum class TDRDocumentReadError { couldNotParseRootNote };
    // "Encountered an error when opening the file." (fixed, not localised).
    static QString localizedDescription(TDRDocumentReadError error);

    // ===== Creation (TDRDataManager.cpp) ===========================================================

    // No message, new display settings and interface state (their defaults now), a placeholder
    // canvas, no coordinator, no undo manager, not showing import-and-split, and a new data store
    // bound to this data manager (it starts with the user's default note styles).
    static std::shared_ptr<TDRDataManager> create();
    // For create() only.
    explicit TDRDataManager(CreationKey);
    ~TDRDataManager() override;

    // ===== Reading a document ===================================================================

    // Reads a document file into the data store and the settings. No data: one info line "No data,
    // so this document should be blank", nothing else changes and no message is set (empty bytes
    // are data). Otherwise update(readDocument(data)).
    void update(const std::optional<QByteArray>& data);

    // What a reading asks of whoever reads, from the thread that reads (TDRDataManagerParsing.cpp).
    struct ReadingControl {
        // Asked every few kilobytes of the bytes and before each batch of notes, beside the
        // process's request that reading stop (ReadingStop.h): true abandons the reading.
        std::function<bool()> stops;
        // Every byte of the document once, in order, as it is read: the progress, a file's stamp.
        std::function<void(const char* bytes, qsizetype size)> bytesRead;
        // The bytes are read again from their start (a document whose notes need its tree): what
        // bytesRead gave so far is to be forgotten.
        std::function<void()> rereads;
    };

    struct ParsedDocument;
    // A document read on whatever thread read it into values nobody observes yet: its tree (but
    // for its notes and labels), its notes made and repaired, its labels, the parser's reason for
    // refusing it. update() takes it into a data manager, on the main thread, in one step. Move only.
    class ReadDocument {
    public:
        ReadDocument();
        ReadDocument(ReadDocument&&) noexcept;
        ReadDocument& operator=(ReadDocument&&) noexcept;
        ~ReadDocument();

        // Whether the bytes held a usable root ("TandrelDocument").
        bool hasRoot() const { return bool(m_parsed); }
        // Why the parser refused the bytes, in its words; none when it gave no reason.
        const std::optional<QString>& parseFailure() const { return m_parseFailure; }
        // The file could not be read to its end, for this reason (an I/O error, a file changed
        // while it was read): what was read of it says nothing.
        const std::optional<QString>& fileFailure() const { return m_fileFailure; }
        // The reading was abandoned (ReadingControl::stops, ReadingStop.h) before its end.
        bool wasStopped() const { return m_stopped; }

    private:
        friend class TDRDataManager;
        std::unique_ptr<ParsedDocument> m_parsed;
        // The document's pictures, notes and background together (its budget when no other
        // served the parse), and how many the budget serving the parse had held back before it.
        std::unique_ptr<PictureBudget> m_pictures;
        int m_picturesHeldBackBefore = 0;
        std::optional<QString> m_parseFailure;
        std::optional<QString> m_fileFailure;
        bool m_stopped = false;
    };

    // Reads the bytes, or a file openRegularFile opened with that status (read a piece at a time,
    // never whole in memory; `path` names it in reasons), on the calling thread, whichever it is:
    // nothing of any data manager is touched. The notes are made on threads of their own as the
    // parse goes on (DocumentNoteBuilder.h).
    static ReadDocument readDocument(const QByteArray& data, const ReadingControl& control = {});
    static ReadDocument readDocumentFile(QFile& file, const OpenedFileStatus& opened, const QString& path,
                                         const ReadingControl& control = {});

    // Takes a read document into the data store and the settings, on the main thread:
    // populateDataStore, then populateUISettings; each that fails logs the error's description
    // and sets documentReadErrorString to it, and the parser's reason goes to
    // documentParseFailure. A reading that was abandoned, or one made after the process asked that
    // reading stop, changes nothing but the message. Nothing is reset first, and nothing clears a
    // message.
    void update(ReadDocument document);

    // Fills the data store in place from the document (TDRDataManagerReading.cpp): identifier,
    // lock (on the canvas held now), print settings, notes and background shapes, labels, note
    // styles (sorted by name), stacks and auto-fit. None on success; the error, with nothing
    // changed, when the bytes hold no usable root.
    std::optional<TDRDocumentReadError> populateDataStore(const QByteArray& data);

    // The display settings and interface state of the document (TDRDataManagerUISettings.cpp):
    // the "UISettings" element with the document's version into documentUISettings, its
    // background colour and text padding onto the canvas held now, the state file into
    // interfaceUISettings, and right to left onto the data store (never back to left to right).
    // None on success; the error, with nothing changed, when the bytes hold no usable root.
    std::optional<TDRDocumentReadError> populateUISettings(const QByteArray& data);

    // The root element of the bytes; none when they are not well-formed XML (or are refused, see
    // XMLDocument), have no root, or the root is not named exactly "TandrelDocument".
    static std::optional<XMLElement> xmlRoot(const QByteArray& data);

    // The notes and background shapes of the document's root in their new drawing order: every
    // element of "BackgroundShapes", then every element of "Notes", each in file order, made by
    // the note element reader with the canvas held now. Notes that repeat a unique id already
    // read, and notes without a readable id, get fresh ids above the highest (one warning line).
    // When any note lies left of or above 0, every note moves right and down by the same amounts
    // so that none does. None when there are no notes.
    std::optional<Notes> notes(const XMLElement& root) const;

    // The labels of a "Labels" element: each "label" child (any letter case) with a non-empty "IDs"
    // set, with its text. Nothing at all when the element holds anything but elements.
    static std::vector<Label> labels(const XMLElement& labelsElement);

    // The note styles among the element's "style" children (any letter case), in document order.
    // Nothing at all when the element holds anything but elements. Also reads the default note
    // styles file and styles imported from another document.
    static std::vector<NoteStyle> noteStyles(const XMLElement& element);

    // The stacks ("Stacks", each non-empty "stack" child; none when "Stacks" holds anything but
    // elements) and the auto-fitted ids ("AutoFit") of the document's root.
    static NoteFittingAdjustments noteFittingAdjustments(const XMLElement& root);

    // A new print info from a "PrintSettings" element (see PrintSettingsReading.h).
    static std::optional<PrintInfo> printInfo(const XMLElement& printSettings);

    // ===== The per-user state file (TDRDataManagerStateFile.cpp, InterfaceStateFile.h) =============

    // The root element of the document's state file ("TandrelUISettings", named by the data
    // store's id), or none: silently without a file, with an error line for one that cannot be
    // used. Reading a document hands it to interfaceUISettings (populateUISettings).
    std::optional<XMLElement> uiStateRep() const;

    // Rewrites the document's state file from the interface state and, for the window frame,
    // full-screen state, zoom, selection and movement mode, from the canvas held now (the scroll
    // point only on the main thread); never fails towards its caller, failures are logged. Every
    // save runs it first, before the board is frozen (TDRDocumentWriter::xmlData); the
    // application runs it each time the document is asked whether it may close and for every
    // open document when it quits.
    void saveInterfaceUISettings();
    // A saver that runs in place of writing the state file (tests watch saves with it); an empty
    // one writes the file again.
    using InterfaceUISettingsSaver = std::function<void(TDRDataManager&)>;
    void setInterfaceUISettingsSaver(InterfaceUISettingsSaver saver) { m_interfaceUISettingsSaver = std::move(saver); }

    // The user's Application Support folder and the folder of the state files inside the
    // program's folder, as file URLs; none when the platform reports no Application Support
    // folder. Nothing is created.
    static std::optional<QUrl> applicationSupportDirectoryURL();
    static std::optional<QUrl> statesDirectory();

    // ===== The user's default note styles (TDRDataManagerDefaultNoteStyles.cpp) =====================
    // "DefaultNoteStyles.xml" in the program's per-user folder (DefaultNoteStylesFile.h), read
    // afresh on every call. Every new data store starts with defaultNoteStyles().

    static PerUserFileInfo defaultNoteStylesFileInfo();
    // The file's styles sorted by name; none without a usable file.
    static std::optional<std::vector<NoteStyle>> defaultNotesStylesFromApplicationSupportFolder();
    // The file's styles when it gives any, otherwise the seven stock styles.
    static std::vector<NoteStyle> defaultNoteStyles();
    // Writes this document's note styles, in their order, as the user's default note styles.
    // With no styles the file is left as it is; a failure is logged and reported.
    DefaultNoteStylesFile::SaveResult saveDefaultNoteStylesToApplicationSupportFolder() const;

    // ===== Writing (TDRDataManagerWriting.cpp) ======================================================

    // A new writer for one save, holding this data manager weakly.
    std::shared_ptr<TDRDocumentWriter> writer();

    // ===== Debug text (TDRDataManager.cpp) ==========================================================

    // "dataManager:", eleven hyphens, the display settings' and the interface state's debug texts,
    // then the class-level defaultFont, defaultTextColor and defaultIndentLevel, one a line. No
    // line break at the end; the data store is not in it.
    QString tdrDebugDescription() const;

    // ===== Coded form (TDRDataManagerCoding.cpp) ====================================================
    // One JSON object, each member the coded form of its own object: "dataStore" (DataStore's JSON
    // form), "documentUISettings" (DocumentUISettings' JSON form), "interfaceUISettings" (the
    // Base64 text of InterfaceUISettings' keyed archive), "thoughtGroupView" (the canvas's form,
    // an empty object: decoding makes a canvas with its defaults) and "coordinator". Nothing in
    // the program writes or reads it yet.

    // The coordinator is written in its own form ({"isCreatingDragInfo": Boolean}), or as null
    // without one. Passes on what the members' forms raise (EncodingError, ArchiveError).
    QJsonObject encode() const;
    // A new data manager with its creation values, then the five members decoded in that order,
    // each required and none null; the first failure raises DecodingError (or ArchiveError from an
    // archive) and hands out nothing. The data store is the decoded one, not bound to the new data
    // manager (DataStore::decodedIsEditable keeps its lock for whoever shows it); the canvas is a
    // new placeholder with a new id. A decoded coordinator would be held weakly by nothing else,
    // so its form is checked (TDRCoordinator::decode) and none is kept: so a form written by a
    // data manager without a coordinator, whose coordinator is null, does not decode.
    static std::shared_ptr<TDRDataManager> decode(const QJsonValue& value);

    // ===== Properties (TDRDataManager.cpp) ==========================================================

    // The description of the last failed read; none until one fails. Nothing clears it.
    const std::optional<QString>& documentReadErrorString() const { return m_documentReadErrorString; }
    void setDocumentReadErrorString(std::optional<QString> message) { m_documentReadErrorString = std::move(message); }
    // Why the parser refused the bytes of a read, in its words (a refused nesting depth names the
    // limit), or why the reader refused the board they hold (more connections than a board holds,
    // naming the bound); none until one is refused. Nothing clears it.
    const std::optional<QString>& documentParseFailure() const { return m_documentParseFailure; }

    // Always present: a null store is refused (logged, the current one kept).
    const std::shared_ptr<DataStore>& dataStore() const { return m_dataStore; }
    void setDataStore(std::shared_ptr<DataStore> dataStore);

    // Always present; null is refused like a null store. The save snapshot shares the object.
    const std::shared_ptr<DocumentUISettings>& documentUISettings() const { return m_documentUISettings; }
    void setDocumentUISettings(std::shared_ptr<DocumentUISettings> settings);

    const std::shared_ptr<InterfaceUISettings>& interfaceUISettings() const { return m_interfaceUISettings; }
    void setInterfaceUISettings(std::shared_ptr<InterfaceUISettings> settings);

    // The canvas of the board: the window's once set, else the placeholder. Setting null is refused.
    TDRThoughtGroupViewInterface& thoughtGroupView() const override { return *m_thoughtGroupView; }
    void setThoughtGroupView(std::shared_ptr<TDRThoughtGroupViewInterface> canvas);

    // The coordinator of the document window, held weakly; it sets itself here.
    std::shared_ptr<TDRCoordinator> coordinator() const { return m_coordinator.lock(); }
    void setCoordinator(std::weak_ptr<TDRCoordinator> coordinator) { m_coordinator = std::move(coordinator); }

    // Nothing in the framework sets it; a coordinator without an undo manager of its own uses it.
    const std::shared_ptr<UndoManager>& undoManager() const { return m_undoManager; }
    void setUndoManager(std::shared_ptr<UndoManager> undoManager) { m_undoManager = std::move(undoManager); }

    // For the application's import-and-split sheet; the framework neither reads nor sets it.
    // Published.
    bool isShowingImportAndSplit() const { return m_isShowingImportAndSplit; }
    void setIsShowingImportAndSplit(bool showing);
    Publisher<bool> isShowingImportAndSplitPublisher() { return publisher(isShowingImportAndSplitStream); }

    // ===== Bridge for the application (TDRDataManagerBridge.cpp) ===================================
    // Plain values only, built anew on every call; nothing here changes the model.

    // The keys of the display settings in uiSettingsAsBridgedDict: "ORLBackgroundColor",
    // "ORLDefaultFont", "ORLDefaultTextColor" and "ORLRightToLeft".
    static QString ORLUISettingBackgroundColor();
    static QString ORLUISettingDefaultFont();
    static QString ORLUISettingDefaultTextColor();
    static QString ORLUISettingRightToLeft();

    // What the application restores the document window from after a read. Always there:
    // "ORLBackgroundColor" (Color), "ORLDefaultFont" (QFont), "NoteXPadding" and "ScaleFactor"
    // (double), "ShowInspector", "CollapseNoteFormatOptions", "CollapseNoteStyles",
    // "CollapseDocumentSettings" (bool) and "ScrollPoint" (QString, "{x, y}", PointStrings.h).
    // Only when set: "ORLDefaultTextColor" (Color), "WindowFrame" (QString), "WindowScreen"
    // (QString, the name of the screen a maximised window was on), "Selection" (IndexSet, not
    // empty). Only when true, then holding true: "ORLRightToLeft", "UseLegacyDrawing",
    // "FullScreen", "Maximized", "MoveMode", "HideFooter". The text-checking switches and
    // the page guides are not in it. "NoteXPadding" is the padding reading gives the canvas: within
    // 0…maximumBoardCoordinate, however far outside the file's number lies.
    QVariantMap uiSettingsAsBridgedDict() const;

    // Where the user's default note styles file is, as a file URL (none without an Application
    // Support folder), and whether anything is there.
    static std::optional<QUrl> defaultNoteStylesFileInfoURL();
    static bool defaultNoteStylesFileInfoExists();
    // The dictionary form (NoteStyle::asBridgedDict) of each of defaultNoteStyles(), in order.
    static QVariantList defaultNoteStylesAsBridgedArray();

    // noteStyles() of the first child of the element with exactly that name; nothing without one.
    // For importing the styles of another document: (its root, "NoteStyles").
    static std::vector<NoteStyle> noteStyles(const XMLElement& element, QAnyStringView elementName);

    // ===== Class-level defaults (one value per process, in memory only) ==========================

    // The default font at its own size, as the process started.
    static QFont defaultFont();
    static void setDefaultFont(const QFont& font);
    // The desktop's text colour.
    static Color defaultTextColor();
    static void setDefaultTextColor(const Color& color);
    // Points of note editor indent per indent level; 18.
    static qint64 defaultIndentLevel();
    static void setDefaultIndentLevel(qint64 level);

private:
    // A document parsed once for both reading steps (TDRDataManagerParsedDocument.h), its notes,
    // background shapes and labels read as the parse hands their elements out, so no tree of them
    // is ever whole (TDRDataManagerParsing.cpp). `readItems` false reads no notes nor labels.
    struct Source;
    static ReadDocument read(const Source& source, bool readItems, const ReadingControl& control);
    // The label of one element of "Labels": none for an element that is no label item
    // (TDRDataManagerReading.cpp).
    static std::optional<Label> labelFromElement(const XMLElement& item);
    // The two steps on a parsed document; null fails them.
    std::optional<TDRDocumentReadError> populateDataStore(ParsedDocument* document);
    std::optional<TDRDocumentReadError> populateUISettings(const ParsedDocument* document);
    // Notes as read, repaired: repeated or unreadable ids renumbered, negative coordinates shifted
    // away; none for no notes.
    static std::optional<Notes> repairedNotes(Notes notes);

    // Reading steps (TDRDataManagerReading.cpp).
    void readIdentifier(const XMLElement& root);
    void readLock(const XMLElement& root);
    void readPrintSettings(const XMLElement& root);

    static constexpr ChangeStream<bool> isShowingImportAndSplitStream{0};

    std::optional<QString> m_documentReadErrorString;
    std::optional<QString> m_documentParseFailure;
    std::shared_ptr<DataStore> m_dataStore;
    std::shared_ptr<DocumentUISettings> m_documentUISettings;
    std::shared_ptr<InterfaceUISettings> m_interfaceUISettings;
    std::shared_ptr<TDRThoughtGroupViewInterface> m_thoughtGroupView;
    std::weak_ptr<TDRCoordinator> m_coordinator;
    std::shared_ptr<UndoManager> m_undoManager;
    bool m_isShowingImportAndSplit = false;
    InterfaceUISettingsSaver m_interfaceUISettingsSaver;
};

} // namespace tdr

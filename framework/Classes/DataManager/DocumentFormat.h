#pragma once
// The words of the board document file (".tand"), shared by its reader and its writer.
//
// The root "TandrelDocument" carries "Version", "ID" (the document's UUID) and, for a board locked
// against editing, "Locked". Its children, in the order written: "Notes" and "BackgroundShapes"
// (always), "Stacks", "Labels", "AutoFit", "NoteStyles" (each only with something in it),
// "UISettings" and "PrintSettings" (always). The reader finds each by its exact name among the
// root's children (the first one counts) and does not care about their order.
//
// Every reference from one note to another (labels, stacks, the auto-fit record, the connections
// and arrows inside note elements) is a unique id, never a position in the drawing order.
//
// TDRDataManager names this TDRDataManager::Document.
namespace tdr {

struct DocumentFormat {
    DocumentFormat() = delete;

    // The root element's name. Compared exactly: the older "OstrelDocument" is not read.
    static constexpr char rootNodeName[] = "TandrelDocument";
    // The version every document is written with. The version only changes how the display
    // settings are read: legacy drawing for 1.0 (and a missing or unreadable version), the old
    // note padding below 1.2.
    static constexpr char version[] = "1.2";

    // ---- Root attributes ----
    static constexpr char versionAttribute[] = "Version";
    static constexpr char idAttribute[] = "ID";
    static constexpr char lockedAttribute[] = "Locked";

    // ---- Containers of notes ----
    // Every child element is read as a note whatever its name; the element's own name makes it a
    // note or a background shape. Reading puts all background shapes below all notes.
    static constexpr char notes[] = "Notes";
    static constexpr char backgroundShapes[] = "BackgroundShapes";

    // ---- Containers of items ----
    // Items are recognised by their lower-cased name; a container holding anything but elements
    // (a comment, text) gives no items at all.
    static constexpr char stacks[] = "Stacks";
    static constexpr char stack[] = "Stack"; // text: the stack's unique ids (index-set form)
    static constexpr char labels[] = "Labels";
    static constexpr char label[] = "Label"; // text: the label; attribute "IDs": the two notes
    static constexpr char labelIDsAttribute[] = "IDs";
    static constexpr char noteStyles[] = "NoteStyles";
    static constexpr char style[] = "Style";

    // Text: the unique ids of the notes whose width the canvas fits to their text.
    static constexpr char autoFit[] = "AutoFit";
};

} // namespace tdr

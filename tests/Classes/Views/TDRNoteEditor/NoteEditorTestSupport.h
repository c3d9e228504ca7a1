#pragma once
// A canvas whose editor is placed for editing note 0 (in the canvas, as an edit puts it), with a
// delegate that answers an indent interval of 18, counts the paste notices it hears and keeps the
// refusals it is told.
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/PasteRefusal.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringConversion.h"

#include <QTextCursor>
#include <QTextDocument>

namespace tdrtest {

class EditingDelegate : public CountingBoardSource {
public:
    using CountingBoardSource::CountingBoardSource;

    double defaultIndentIntervalForThoughtGroupView(View&) override { return indentInterval; }
    void noteEditorDidReadSelectionFromPasteboard(View&, tdr::TDRNoteEditor& editor) override
    {
        ++pasteNotices;
        pastingWhenNoticed = editor.isPasting();
    }
    void noteEditorDidRefusePaste(View&, tdr::TDRNoteEditor&, const tdr::PasteRefusal& refusal) override
    {
        refusals.push_back(refusal);
    }

    double indentInterval = 18.0;
    int pasteNotices = 0;
    bool pastingWhenNoticed = true;
    std::vector<tdr::PasteRefusal> refusals;
};

struct EditingCanvas {
    EditingCanvas() : delegate(std::make_shared<EditingDelegate>(storeWithNotes(1)))
    {
        canvas.setDelegate(delegate);
        canvas.setEditedNoteIndex(0);
        editor().setParent(&canvas);
        editor().resize(100, 50);
    }

    tdr::TDRNoteEditor& editor() { return *canvas.noteEditor(); }

    void load(const tdr::AttributedString& text)
    {
        tdr::setTextDocumentContent(*editor().document(), text);
        editor().document()->clearUndoRedoStacks();
    }
    tdr::AttributedString text() { return tdr::fromTextDocument(*editor().document()); }

    void select(int location, int length)
    {
        QTextCursor cursor = editor().textCursor();
        cursor.setPosition(location);
        cursor.setPosition(location + length, QTextCursor::KeepAnchor);
        editor().setTextCursor(cursor);
    }

    tdr::TDRThoughtGroupView canvas{QRectF(0, 0, 400, 300)};
    std::shared_ptr<EditingDelegate> delegate;
};

} // namespace tdrtest

#pragma once
// The board's views in a window's responder chain, for the commands of the main menu.
#include "Platform/Responder.h"

#include <QPointer>

namespace tdr {

class TDRNoteEditor;
class TDRThoughtGroupView;

// The note editor while it has the focus: the actions of its catalogue (TDRNoteEditorMenu.h),
// and "undo:" and "redo:" over its own text history, titled with the history's step names.
class NoteEditorResponder final : public Responder {
public:
    explicit NoteEditorResponder(TDRNoteEditor& editor);
    TDRNoteEditor* editor() const;

    bool respondsToAction(const QString& action) const override;
    void performAction(const QString& action, const CommandSender& sender) override;
    bool validateUserInterfaceItem(ValidatedUserInterfaceItem& item) override;

private:
    QPointer<TDRNoteEditor> m_editor;
};

// The canvas: its menu commands and keyboard commands, validated by the canvas's own rules, and
// the zoom slider's "changeScaleFactor:" (the sender's payload is the scale), with the limits kept
// and the centre not.
class CanvasResponder final : public ActionTable {
public:
    explicit CanvasResponder(TDRThoughtGroupView& canvas);

    bool respondsToAction(const QString& action) const override;
    void performAction(const QString& action, const CommandSender& sender) override;
    bool validateUserInterfaceItem(ValidatedUserInterfaceItem& item) override;

private:
    QPointer<TDRThoughtGroupView> m_canvas;
};

} // namespace tdr

// The View menu: zoom, the slide show, movement mode, page guides, the lock, and the window's
// footer and inspector.
#include "Application/MainMenuDefinitions.h"

namespace tdr::mainmenu {

MainMenuDefinition viewMenuDefinition()
{
    return {QStringLiteral("View"),
            {
                item("zoomIn:", "Zoom In", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Equal)),
                item("zoomOut:", "Zoom Out", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Minus)),
                item("zoomToActualSize:", "Actual Size", QKeySequence(Qt::CTRL | Qt::Key_0)),
                item("zoomToFit:", "Zoom to Fit"),
                item("zoomToFitSelection:", "Zoom to Selection"),
                item("zoomToRandom:", "Zoom to Random Note"),
                separator(),
                item("toggleSlideShow:", "Slide Show"),
                checkItem("toggleMovementMode:", "Movement Mode"),
                checkItem("toggleShowsPageGuides:", "Page Guides"),
                checkItem("toggleMainDocumentEditable:", "Lock Board"),
                separator(),
                // Window layout: the footer and the inspector beside the board (titled as they validate).
                item("toggleFooterView:", "Hide Footer Bar"),
                item("toggleInspector:", "Show Inspector"),
            }};
}

} // namespace tdr::mainmenu

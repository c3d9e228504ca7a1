/*
 * Gives the pasteboard types their text and groups them into the lists that the two drop targets
 * accept. Each accessor asks TDRNote::utiString once and then returns the same stored string, and
 * the lists are built by calling those accessors.
 */
#include "Classes/Models/TDRPasteboardTypes.h"

#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNoteVocabulary.h"
#include "Platform/PasteboardTypes.h"

namespace tdr::PasteboardType {

namespace {
using UTI = TDRNote::UTIString;
} // namespace

// Defines one accessor. The local static is initialised on the first call, under the language's
// thread-safe rule, and the returned reference stays valid afterwards.
#define TDR_PASTEBOARD_TYPE(name, uti)                                                                                \
    const QString& name()                                                                                             \
    {                                                                                                                 \
        static const QString type = TDRNote::utiString(uti);                                                         \
        return type;                                                                                                  \
    }

// The first argument must match an accessor declared in the header; the second selects the
// identifier.
TDR_PASTEBOARD_TYPE(TDRInternal, UTI::internalPbV2)
TDR_PASTEBOARD_TYPE(TDRInternalV1, UTI::internalPbV1)
TDR_PASTEBOARD_TYPE(TDRNotes, UTI::notes)
TDR_PASTEBOARD_TYPE(TDRFlat, UTI::flat)
TDR_PASTEBOARD_TYPE(TDRStructured, UTI::structuredV2)
TDR_PASTEBOARD_TYPE(TDRStructuredV1, UTI::structuredV1)
TDR_PASTEBOARD_TYPE(TDRNoteStyle, UTI::noteStyle)
TDR_PASTEBOARD_TYPE(DraftwellFreeformV3, UTI::draftwellFreeformV3)
TDR_PASTEBOARD_TYPE(DraftwellFreeformV2, UTI::draftwellFreeformV2)
TDR_PASTEBOARD_TYPE(DraftwellNotesV3, UTI::draftwellNotesV3)
TDR_PASTEBOARD_TYPE(DraftwellNotesV2, UTI::draftwellNotesV2)

#undef TDR_PASTEBOARD_TYPE

const QStringList& canvasDropTypes()
{
    using Standard = StandardPasteboardType;
    // Calling the accessors here makes each text exist before the list copies it, with no reliance
    // on the initialisation order between source files.
    static const QStringList types{
        TDRNotes(),         TDRNoteStyle(),        Standard::filenames,  Standard::string,
        Standard::tiff,     Standard::rtfd,        Standard::rtf,        Standard::url,
        DraftwellFreeformV3(), DraftwellFreeformV2(), DraftwellNotesV3(), DraftwellNotesV2(),
    };
    return types;
}

const QStringList& noteStylesTableDropTypes()
{
    static const QStringList types{TDRNotes(), TDRNoteStyle()};
    return types;
}

} // namespace tdr::PasteboardType

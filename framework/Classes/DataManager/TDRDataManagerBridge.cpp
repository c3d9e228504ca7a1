// The data manager's face for the application: plain values only (QVariantMap, QVariantList,
// QString, numbers, IndexSet, Color, QFont, QUrl), built anew on every call.
#include "Classes/DataManager/TDRDataManager.h"

#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Classes/DataManager/DefaultNoteStylesFile.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Extensions/BoardGeometry.h"
#include "Extensions/PointStrings.h"
#include "Extensions/XMLElement.h"
#include "Platform/Color.h"
#include "Platform/IndexSet.h"

#include <QFont>
#include <QUrl>
#include <QVariant>

namespace tdr {

// Gathers what the application shows of a document's settings into one flat map, and offers the
// default note styles as a list of maps. uiSettingsAsBridgedDict() draws on two settings objects,
// document first and interface second, and the four key functions supply the names of its first
// entries. The default style calls are static and go through defaultNoteStylesFileInfo() or
// defaultNoteStyles(), so they need no open document. The noteStyles() overload at the end picks a
// child element by name and leaves the reading to the overload that takes the container itself.
QString TDRDataManager::ORLUISettingBackgroundColor()
{
    return QStringLiteral("ORLBackgroundColor");
}

QString TDRDataManager::ORLUISettingDefaultFont()
{
    return QStringLiteral("ORLDefaultFont");
}

QString TDRDataManager::ORLUISettingDefaultTextColor()
{
    return QStringLiteral("ORLDefaultTextColor");
}

QString TDRDataManager::ORLUISettingRightToLeft()
{
    return QStringLiteral("ORLRightToLeft");
}

QVariantMap TDRDataManager::uiSettingsAsBridgedDict() const
{
    // Both settings objects are dereferenced without a check, so they must be set before this is
    // called.
    const DocumentUISettings& display = *m_documentUISettings;
    const InterfaceUISettings& state = *m_interfaceUISettings;
    QVariantMap dictionary;
    // Flags that are off, and values that are not set, have no entry at all.
    const auto setIfTrue = [&dictionary](const QString& key, bool flag) {
        if (flag)
            dictionary.insert(key, true);
    };

    // Color goes in through fromValue because QVariant has no constructor for it; the selection's
    // IndexSet needs the same further down.
    dictionary.insert(ORLUISettingBackgroundColor(), QVariant::fromValue(display.backgroundColor()));
    dictionary.insert(ORLUISettingDefaultFont(), display.defaultFont());
    if (display.defaultTextColor())
        dictionary.insert(ORLUISettingDefaultTextColor(), QVariant::fromValue(*display.defaultTextColor()));
    setIfTrue(ORLUISettingRightToLeft(), display.rightToLeft());
    setIfTrue(QStringLiteral("UseLegacyDrawing"), display.useLegacyDrawing());
    // The padding as reading gave it to the canvas: within the board, whatever the file said.
    dictionary.insert(QStringLiteral("NoteXPadding"), clampedBoardLength(display.noteXPadding()));

    // The scale factor and the next four entries go in whatever their value: a ShowInspector that
    // is off is stored as false, while a FullScreen that is off leaves no key.
    dictionary.insert(QStringLiteral("ScaleFactor"), state.scaleFactor());
    dictionary.insert(QStringLiteral("ShowInspector"), state.showInspector());
    dictionary.insert(QStringLiteral("CollapseNoteFormatOptions"), state.collapseNoteFormatOptions());
    dictionary.insert(QStringLiteral("CollapseNoteStyles"), state.collapseNoteStyles());
    dictionary.insert(QStringLiteral("CollapseDocumentSettings"), state.collapseDocumentSettings());
    if (state.windowFrame())
        dictionary.insert(QStringLiteral("WindowFrame"), *state.windowFrame());
    setIfTrue(QStringLiteral("FullScreen"), state.isFullScreen());
    setIfTrue(QStringLiteral("Maximized"), state.isMaximized());
    if (state.screenName())
        dictionary.insert(QStringLiteral("WindowScreen"), *state.screenName());
    dictionary.insert(QStringLiteral("ScrollPoint"), stringFromPoint(state.scrollPoint()));
    // An empty selection leaves no key, so a reader must take a missing Selection as nothing
    // selected.
    if (!state.selection().isEmpty())
        dictionary.insert(QStringLiteral("Selection"), QVariant::fromValue(state.selection()));
    setIfTrue(QStringLiteral("MoveMode"), state.moveMode());
    setIfTrue(QStringLiteral("HideFooter"), state.hideFooter());
    return dictionary;
}

std::optional<QUrl> TDRDataManager::defaultNoteStylesFileInfoURL()
{
    // Existence is not consulted here, so callers that need the file itself ask
    // defaultNoteStylesFileInfoExists() as well.
    return PerUserFolders::fileURL(defaultNoteStylesFileInfo().path);
}

bool TDRDataManager::defaultNoteStylesFileInfoExists()
{
    return defaultNoteStylesFileInfo().exists;
}

QVariantList TDRDataManager::defaultNoteStylesAsBridgedArray()
{
    QVariantList dictionaries;
    for (const NoteStyle& style : defaultNoteStyles())
        dictionaries.append(style.asBridgedDict());
    return dictionaries;
}

std::vector<NoteStyle> TDRDataManager::noteStyles(const XMLElement& element, QAnyStringView elementName)
{
    // Only the first child of that name counts. Without one the result is empty, which a caller
    // cannot tell from a container that yields no styles.
    const std::optional<XMLElement> child = element.firstChildElement(elementName);
    return child ? noteStyles(*child) : std::vector<NoteStyle>();
}

} // namespace tdr

#include "Platform/FontManager.h"

namespace tdr {

namespace {

// The trait masks of Extensions/FontUtilities.h, which Platform cannot include.
constexpr unsigned italicTrait = 0x00000001;
constexpr unsigned boldTrait = 0x00000002;

} // namespace

FontManager& FontManager::shared()
{
    static FontManager manager;
    return manager;
}

FontManager::FontManager(QObject* parent) : QObject(parent) {}

void FontManager::setSelectedFont(const QFont& font, bool isMultiple)
{
    // QFont's equality compares every property, so a font at another pixel size counts as new.
    if (m_selectedFont && *m_selectedFont == font && m_isMultiple == isMultiple)
        return;
    m_selectedFont = font;
    m_isMultiple = isMultiple;
    emit selectedFontChanged(font, isMultiple);
}

void FontManager::setPanelFont(const QFont& font, unsigned changes)
{
    m_panelFont = font;
    m_panelChanges = changes;
    m_currentFontAction = FontAction::viaPanel;
}

void FontManager::setTraitToAdd(unsigned trait)
{
    m_traitToAdd = trait;
    m_currentFontAction = FontAction::addTrait;
}

QFont FontManager::convertFont(const QFont& font) const
{
    QFont result = font;
    switch (m_currentFontAction) {
    case FontAction::noFontChange:
        break;
    case FontAction::viaPanel:
        // Each run keeps its own size. A style name picks a face of its own family only, and
        // would override the weight and slant kept or taken here, so it goes unless the face is
        // the panel's own.
        if (m_panelChanges & familyChange) {
            result.setFamilies(m_panelFont.families().isEmpty() ? QStringList{m_panelFont.family()}
                                                                : m_panelFont.families());
            result.setStyleName(QString());
        }
        if (m_panelChanges & faceChange) {
            result.setWeight(m_panelFont.weight());
            result.setStyle(m_panelFont.style());
            result.setStyleName(result.family() == m_panelFont.family() ? m_panelFont.styleName() : QString());
        }
        break;
    case FontAction::addTrait:
        // Only a change of state changes the weight, so a heavier face stays as heavy.
        if ((m_traitToAdd & boldTrait) && !result.bold())
            result.setWeight(QFont::Bold);
        if (m_traitToAdd & italicTrait)
            result.setItalic(true);
        break;
    }
    return result;
}

} // namespace tdr

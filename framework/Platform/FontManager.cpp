#include "Platform/FontManager.h"

namespace tdr {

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

} // namespace tdr

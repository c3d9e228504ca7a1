#pragma once
// The keys of a note style's dictionaries, as the application knows them. The coordinator
// publishes the first five as TDRNoteStyleNameKey, TDRNoteStyleIncludedAttributesKey,
// TDRNoteStyleAttributesKey, TDRNoteStyleUniqueIDKey and TDRNoteStyleKeybordShortcutKey; the note
// model publishes the same texts, with the flag and value keys, as its style keys.

namespace tdr::NoteStyleKey {

// The style dictionary.
inline constexpr char name[] = "Name";
inline constexpr char includedAttributes[] = "IncludedAttributes";
inline constexpr char attributes[] = "Attributes";
inline constexpr char uniqueID[] = "UniqueID";
inline constexpr char keyboardShortcut[] = "KeyboardShortcut";

// The seven inclusion flags, in an "IncludedAttributes" dictionary or an attributes dictionary.
inline constexpr char includesFontStyle[] = "TDRNoteStyleIncludesFontStyleKey";
inline constexpr char includesTextAlignmentAndIndent[] = "TDRNoteStyleIncludesTextAlignmentAndIndentKey";
inline constexpr char includesBodyStyle[] = "TDRNoteStyleIncludesBodyStyleKey";
inline constexpr char includesTextColor[] = "TDRNoteStyleIncludesTextColorKey";
inline constexpr char includesSizeSetting[] = "TDRNoteStyleIncludesSizeSettingKey";
inline constexpr char includesFadedSetting[] = "TDRNoteStyleIncludesFadedSettingKey";
inline constexpr char includesMagneticSetting[] = "TDRNoteStyleIncludesMagneticSettingKey";

// The values of an attributes dictionary.
inline constexpr char fontSize[] = "FontSize";
inline constexpr char textColor[] = "TextColor";
inline constexpr char borderThickness[] = "BorderThickness";
inline constexpr char borderType[] = "BorderStyle";
inline constexpr char borderColor[] = "BorderColor";
inline constexpr char fillColor[] = "FillColor";
inline constexpr char alignment[] = "Alignment";
inline constexpr char indentLevel[] = "IndentLevel";
inline constexpr char size[] = "Size";
inline constexpr char faded[] = "Faded";
inline constexpr char magnetic[] = "Magnetic";
inline constexpr char shadow[] = "Shadow";
inline constexpr char isBold[] = "IsBold";
inline constexpr char isItalic[] = "IsItalic";
inline constexpr char isUnderlined[] = "IsUnderlined";
inline constexpr char isStruckthrough[] = "IsStruckthrough";

} // namespace tdr::NoteStyleKey

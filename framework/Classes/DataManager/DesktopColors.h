#pragma once
// The desktop's colours that stand in where a document or the preferences give none, as device
// RGB colours, taken from the application's palette when asked.
namespace tdr {

class Color;

// The colour of text (the palette's Text).
Color desktopTextColor();

// The colour behind editable text (the palette's Base): a new board's background.
Color desktopTextBackgroundColor();

} // namespace tdr

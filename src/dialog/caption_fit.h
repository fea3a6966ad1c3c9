#pragma once
// The dialog's captions against the Japanese face that the desktop has. The layout was
// measured for a narrow proportional face; a face with full-width kana or taller lines
// (Noto Sans CJK) would cut "フォント" to "フォン" and clip the tops of the glyphs.
class QWidget;

namespace glimmerfen {

// Every label, check box and option button among `form`'s descendants keeps its place and
// width from the twips. Where its caption is wider, its own font goes down in half points
// (to 6 points at the least) until the caption fits; where the face's line is taller than
// the control, the control grows downwards to hold it.
void fit_captions(QWidget* form);

}  // namespace glimmerfen

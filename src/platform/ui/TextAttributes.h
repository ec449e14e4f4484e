/*
 * Names the alignments and line breaking modes for setting text.
 */
#pragma once

namespace ui {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

} // namespace ui

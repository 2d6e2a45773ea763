#pragma once
#include "platform/DrawingTypes.h"

enum class StringAlignment { Near, Center, Far };

// Trimming of text that does not fit its line: the ellipsis kinds end it
// with "...", the others only cut it at the layout rectangle.
enum class StringTrimming { None, Character, Word, EllipsisCharacter, EllipsisWord, EllipsisPath };

// How text is laid out in its rectangle. Text is clipped to the rectangle
// unless noClip is set; line breaks in the text always start a new line,
// long lines wrap at words unless noWrap is set.
class CStringFormat
{
public:
    CStringFormat() = default;
    CStringFormat(StringAlignment horizontal, StringAlignment vertical)
        : alignment(horizontal), lineAlignment(vertical)
    {
    }

    StringAlignment alignment = StringAlignment::Near;     // horizontal
    StringAlignment lineAlignment = StringAlignment::Near; // vertical
    bool noWrap = false;
    bool noClip = false;
    StringTrimming trimming = StringTrimming::Character;
};

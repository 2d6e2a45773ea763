#pragma once

// The modes and styles of the drawing layer. Smoothing and text hints are
// remembered as set, so that a caller can save and restore them.

enum class SmoothingMode { Default, HighSpeed, HighQuality, None, AntiAlias };

enum class TextRenderingHint {
    SystemDefault,
    SingleBitPerPixelGridFit,
    SingleBitPerPixel,
    AntiAliasGridFit,
    AntiAlias,
    ClearTypeGridFit
};

// Alternate is the even-odd rule, Winding the non-zero rule.
enum class FillMode { Alternate, Winding };

// Inset keeps the whole stroke inside a closed shape; open figures and lines
// are always stroked on the centre line.
enum class PenAlignment { Center, Inset };

enum class LineCap { Flat, Square, Round };

enum class LineJoin { Miter, Bevel, Round };

enum class LinearGradientMode { Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal };

// Bit values of a font style.
enum FontStyleBits : int {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8
};

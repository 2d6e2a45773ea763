#pragma once
#include <cstdint>

// A font request in the form the font descriptions of the program fill in.
// A negative height asks for that many pixels of character height (the em),
// a positive one for that cell height, 0 for a default size. The face is a
// null-terminated wide string of at most 31 characters.
struct CLogFont {
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 400; // 400 regular, 700 bold
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    wchar_t faceName[32] = {};
};

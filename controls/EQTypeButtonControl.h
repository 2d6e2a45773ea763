#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/TypeSelectorControl.h"

class CImageResource;

// One type of the filter type selector's strip.
struct CEQTypeEntry {
    int code;
    CRectangle rect; // in the open strip; all 0 until it first opens
    int normalIconId;
    int highlightIconId;
    std::string name;

    // Decoded when first asked for, while a selector lives.
    const CImageResource* NormalIcon() const;
    const CImageResource* HighlightIcon() const;
};

// The icon button of one EQ band's type. Its strip of type icons lets a
// type be picked only while the band is bypassed; otherwise the strip shows
// a hint and any press closes it.
class CEQTypeButtonControl : public CTypeSelectorControl
{
public:
    enum Flags : uint32_t {
        kPinkIcons = 0x1000,
        kBlueIcons = 0x2000,
        kReducedList = 0x4000, // the dynamic EQ bands' three types
    };

    // No images are used; the colour is packed ARGB.
    CEQTypeButtonControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const CParameterAddress* address, const CImageResource* offImage,
                         const CImageResource* onImage, uint32_t colour, uint32_t flags);
    ~CEQTypeButtonControl() override;

    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;

    // Whether the band reads bypassed; never for an object other than a
    // filter or dynamic EQ band.
    bool IsTypeChangeAllowed();
    const std::vector<std::unique_ptr<CEQTypeEntry>>& GetEntries() const { return m_entries; }
    // How many of the selectors' icons are decoded now; for tests.
    static int GetDecodedIconCount();

protected:
    int GetEntryCount() const override { return static_cast<int>(m_entries.size()); }
    int32_t GetEntryCode(int entry) const override { return m_entries[static_cast<size_t>(entry)]->code; }
    CRectangle& EntryRect(int entry) override { return m_entries[static_cast<size_t>(entry)]->rect; }
    int ListWidth(int entries) const override { return entries * 50 + 10; }
    int ListHeight(int) const override { return 70; }
    CRectangle LayoutEntry(const CRectangle& list, int entry) const override;
    bool IsPickAllowed() override { return IsTypeChangeAllowed(); }

private:
    std::vector<std::unique_ptr<CEQTypeEntry>> m_entries;
};

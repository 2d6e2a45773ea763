#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/TypeSelectorControl.h"

class CImageResource;

// One slope of the crossover type selector's list.
struct CXoverTypeEntry {
    int code;
    CRectangle rect; // the row in the open list
    std::string longName;
    std::string shortName;
};

// The face of a crossover filter's slope: a high-pass or low-pass icon over
// the short name of the current slope, opening a list of long names.
class CXoverTypeButtonControl : public CTypeSelectorControl
{
public:
    enum Flags : uint32_t {
        kPinkIcons = 0x1000,
        kHighPass = 0x2000,
        kLowPass = 0x4000, // when kHighPass is clear
        kBlueIcons = 0x8000,
    };

    CXoverTypeButtonControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                            const CParameterAddress* address, const CImageResource* offImage,
                            const CImageResource* onImage, uint32_t colour, uint32_t flags);
    ~CXoverTypeButtonControl() override;

    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;

    // Appends or removes the three 48 dB slopes; the caller repaints.
    void Add48dBTypes(bool on);
    bool Has48dBTypes() const { return m_has48dB; }
    const std::vector<std::unique_ptr<CXoverTypeEntry>>& GetEntries() const { return m_entries; }

protected:
    int GetEntryCount() const override { return static_cast<int>(m_entries.size()); }
    int32_t GetEntryCode(int entry) const override { return m_entries[static_cast<size_t>(entry)]->code; }
    CRectangle& EntryRect(int entry) override { return m_entries[static_cast<size_t>(entry)]->rect; }
    int ListWidth(int) const override { return 220; }
    int ListHeight(int entries) const override { return entries * 20 + 20; }
    CRectangle LayoutEntry(const CRectangle& list, int entry) const override;

private:
    bool IsHighPass() const { return (m_flags & kHighPass) != 0; }
    bool IsLowPass() const { return !IsHighPass() && (m_flags & kLowPass) != 0; }
    // 100 for high-pass codes, 200 for low-pass ones, 0 for neither.
    int CodeBase() const;

    std::size_t m_highlightPair = 1; // of the icon pairs: 1 green, 2 pink, 3 blue
    bool m_has48dB = false;
    std::vector<std::unique_ptr<CXoverTypeEntry>> m_entries;
};

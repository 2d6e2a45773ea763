#pragma once
// Where a page's grids sit, so that one page model serves sides of other
// sizes: per grid (top first) its rows' labels and tops, the top of its
// column captions and of its button, all in dialog units; the columns'
// captions when the grid has its own.
#include <algorithm>
#include <span>

struct SWizardGridLayout {
    int captionTop = 0;
    std::span<const char* const> labels;
    std::span<const int> rowTops;
    int buttonTop = 0;
    std::span<const char* const> columns;

    int Rows() const { return static_cast<int>(std::min(labels.size(), rowTops.size())); }
};

struct SWizardPageLayout {
    int resourceId = 0;
    std::span<const SWizardGridLayout> grids;
};

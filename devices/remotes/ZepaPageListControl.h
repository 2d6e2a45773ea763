#pragma once
#include "devices/remotes/RemoteModelListControl.h"

// Where a page list reads and writes: the parameters of its model.
struct SPageListParameters {
    int32_t count;  // number of pages
    int32_t name;   // a page's name, by the index field
    int32_t move;   // a drag: the current page moves to the row
    int32_t rename; // the edited row's new name
    int limit;      // most pages the model holds
    int32_t userCount = 0;  // 0: no visibility boxes
    int32_t visibility = 0; // page (index) visible to user (sub)
};

// The first wall panel's pages, current one from the model. A drag carries
// the current page along one row at a time; a double click on its row
// renames it in place.
class CZepaPageListControl : public CRemoteModelListControl
{
public:
    // The word is not read.
    CZepaPageListControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t unused, int32_t left,
                         int32_t top, int32_t right, int32_t bottom);
    ~CZepaPageListControl() override;

    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    int GetItemCount() override;
    std::string GetItemText(int row) override;

    // The rename of the model's current page; nothing while one is open.
    void BeginRename();

protected:
    CZepaPageListControl(CBaseControlPanel* owner, const CParameterAddress* address,
                         const SPageListParameters& parameters, std::unique_ptr<CPresetNameEdit> editor, int32_t left,
                         int32_t top, int32_t right, int32_t bottom);

    // A press's further effect on the row pressed.
    virtual void OnRowPressed(int, const CPointValue&, std::vector<CRectangle>&) {}

    SPageListParameters m_parameters;
};

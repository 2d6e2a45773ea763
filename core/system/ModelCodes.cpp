/*
 * Looks up a model code in one constant table to give its device type or its display name. Both
 * public functions go through FindModel and turn a missing row into a neutral result, so they
 * accept any code. Nothing here changes at run time, so calls need no order or lock.
 */
#include "core/system/ModelCodes.h"

#include "core/system/Device.h"

namespace {

// The families are known here only by the device types their descriptors
// register. The names are what menus and tiles show, whether or not the
// model's family is built into the program.
struct SModel {
    int32_t modelCode;
    // Returned as it stands by DeviceTypeOfModel, so it must be a number of the same set as
    // DeviceType::None.
    int deviceType;
    const char* displayName;
};

// Codes have gaps (211 is followed by 213), so a row is found by comparing codes and not by
// position. The name's letter goes with the device type and its digits repeat the code, as in
// {235, 2, "S-235"}; a new row should keep both in step.
constexpr SModel kModels[] = {
    {201, 1, "K-201"}, {202, 1, "K-202"}, {203, 3, "L-203"}, {204, 1, "K-204"}, {205, 3, "L-205"}, {206, 1, "K-206"},
    {207, 1, "K-207"}, {208, 3, "L-208"}, {209, 1, "K-209"}, {210, 1, "K-210"}, {211, 1, "K-211"}, {213, 1, "K-213"},
    {214, 1, "K-214"}, {215, 1, "K-215"}, {216, 1, "K-216"}, {217, 1, "K-217"}, {218, 1, "K-218"}, {219, 3, "L-219"},
    {220, 1, "K-220"}, {221, 1, "K-221"}, {222, 1, "K-222"}, {223, 3, "L-223"}, {224, 1, "K-224"}, {225, 1, "K-225"},
    {226, 3, "L-226"}, {227, 3, "L-227"}, {228, 1, "K-228"}, {229, 3, "L-229"}, {230, 1, "K-230"}, {231, 1, "K-231"},
    {232, 1, "K-232"}, {233, 1, "K-233"}, {234, 3, "L-234"}, {235, 2, "S-235"}, {236, 1, "K-236"}, {237, 1, "K-237"},
    {238, 3, "L-238"}, {239, 1, "K-239"}, {240, 2, "S-240"}, {241, 2, "S-241"}, {242, 1, "K-242"}, {243, 1, "K-243"},

    {301, 2, "S-301"}, {302, 2, "S-302"}, {303, 2, "S-303"}, {304, 2, "S-304"}, {305, 2, "S-305"}, {306, 2, "S-306"},
    {311, 2, "S-311"}, {312, 2, "S-312"}, {313, 2, "S-313"}, {314, 2, "S-314"}, {315, 2, "S-315"}, {316, 2, "S-316"},
    {317, 2, "S-317"}, {318, 2, "S-318"}, {319, 8, "P-319"}, {320, 2, "S-320"},

    {401, 4, "Z-401"}, {405, 7, "I-405"},

    {501, 5, "M-501"}, {502, 6, "Q-502"}, {505, 6, "Q-505"}, {506, 5, "M-506"}, {507, 6, "Q-507"}, {508, 5, "M-508"},
    {511, 5, "M-511"}, {512, 5, "M-512"}, {513, 5, "M-513"}, {514, 5, "M-514"}, {521, 5, "M-521"}, {522, 5, "M-522"},
    {523, 5, "M-523"}, {524, 5, "M-524"}, {525, 5, "M-525"}, {526, 5, "M-526"},
};

// The first match wins, so a second row with the same code would never be reached. The pointer is
// into the constant table and stays valid.
const SModel* FindModel(int32_t modelCode)
{
    for (const SModel& model : kModels) {
        if (model.modelCode == modelCode)
            return &model;
    }
    return nullptr;
}

} // namespace

int DeviceTypeOfModel(int32_t modelCode)
{
    const SModel* model = FindModel(modelCode);
    return model ? model->deviceType : DeviceType::None;
}

std::string ModelDisplayName(int32_t modelCode)
{
    const SModel* model = FindModel(modelCode);
    // The null test comes before the name is read; an unknown code such as 212 gives an empty
    // string.
    return model ? model->displayName : std::string();
}

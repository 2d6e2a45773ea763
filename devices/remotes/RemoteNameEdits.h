#pragma once
#include "controls/PresetNameEdit.h"

// The in-place name editors of the wall-panel and remote-file lists: one
// body, the shared name edit; each list gives its text, commit address and
// mode. Named apart so each list's editor can be told from the others.
class CWinZepaSourceSelectNameEdit : public CPresetNameEdit
{
};
class CWinZepaPageNameEdit : public CPresetNameEdit
{
};
class CWinIvraPageNameEdit : public CPresetNameEdit
{
};
class CWinUserNameEdit : public CPresetNameEdit
{
};
class CWinIvraTimedPresetNameEdit : public CPresetNameEdit
{
};
class CWinRemotePageNameEdit : public CPresetNameEdit
{
};
class CWinRemoteBasicPageNameEdit : public CPresetNameEdit
{
};

#pragma once

// What a family keeps in its copy-and-paste clipboard beside the kind and the
// copied channel numbers: its settings record and fields of its own, or the
// copied pages of a wall panel. Only the family that made it looks inside.
class CClipboardContents
{
public:
    virtual ~CClipboardContents() = default;

    // Called for a new system: a family that holds objects it copied (the
    // wall panels' pages and items) deletes them here. Settings copies stay.
    virtual void ReleaseCopiedObjects() {}
};

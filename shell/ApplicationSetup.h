#pragma once

// What every window of the program shares, set once the application exists:
// the organisation and application names its settings go under, the
// desktop entry it belongs to, its icon, and one dark palette, so that the
// dialogs look like the main window.
void SetUpApplication();

// Decodes the program's icon for the set-up to find ready; needs no
// application object.
void DecodeProgramIcon();

#pragma once

// The data-aware control pack on the designer: its data sources and data
// sets on "Data Access", its controls on "IP Controls", its dialogs on
// "IP Dialogs", the classes designs contain without a page, and the
// navigator's editors (both open the buttons editor).
class Infopowr
{
public:
    // Registers once per process; a later call registers nothing and returns false.
    static bool Register();
};

#pragma once

#include <QString>

// Where the program's file dialogs open, one rule for all of them: the folder
// of the file last chosen in any file dialog of this run (while it exists),
// else the user's documents folder, else the home folder.
class RecentFolder
{
public:
    static QString initialDir();
    // Remembers the folder of a file the user chose.
    static void remember(const QString &chosenFile);
};

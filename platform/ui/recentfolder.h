#pragma once

#include <QString>
#include <functional>

// Where the program's file dialogs open, one rule for all of them: the folder
// of the file last chosen in any file dialog (while it exists), else the
// user's documents folder, else the home folder. With a store set, the folder
// is kept across runs: the program keeps it with its other settings.
class RecentFolder
{
public:
    static QString initialDir();
    // Remembers the folder of a file the user chose (and keeps it in the store).
    static void remember(const QString &chosenFile);

    // The store that keeps the folder between runs: `load` gives the folder
    // an earlier run kept (empty: none), `save` keeps a new one. Setting it
    // takes the kept folder as the last one used.
    using Load = std::function<QString()>;
    using Save = std::function<void(const QString &folder)>;
    static void setStore(Load load, Save save);
};

#pragma once

#include <QString>
#include <functional>

class TqvADOFormDes;
class TqvMainForm;

// A data form in the main window's workspace, as the form commands open it
// (without its data parts for a plain form); returns once its design is loaded.
TqvADOFormDes *openForm(TqvMainForm &main, const QString &name, bool plain = false);

// Stores the design of a data form as design mode leaves it after `change`.
void storeDesign(const QString &name, const std::function<void(TqvADOFormDes *)> &change);

// Stores the design of a data form whose query, opened with the form, is
// `sql`, as a design from elsewhere carries it: the text is written into the
// stored form, never given to the query (which would run it). False when the
// design could not be stored.
bool storeDesignWithQuery(const QString &name, const QString &sql);

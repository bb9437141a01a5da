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

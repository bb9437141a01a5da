/*
 * Keeps the current main window link in one file-level pointer, set and read unchecked.
 */
#include "mainwindowlink.h"

namespace {
MainWindowLink *currentLink = nullptr;
} // namespace

MainWindowLink::~MainWindowLink() = default;

MainWindowLink *MainWindowLink::current()
{
    return currentLink;
}

void MainWindowLink::setCurrent(MainWindowLink *link)
{
    currentLink = link;
}

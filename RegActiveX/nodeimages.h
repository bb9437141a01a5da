#pragma once

#include <QIcon>
#include <QString>

class ImageList;

// The node pictures of the registration trees: "Participant" (a person),
// "SubEvent" (a single sheet, a class) and "SuperEvent" (a stack of sheets,
// a course), drawn at run time.
class NodeImages
{
public:
    static void fill(ImageList &images);
    static QIcon participant();
    static QIcon subEvent();
    static QIcon superEvent();
};

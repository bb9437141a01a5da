#pragma once

// The application mouse pointer as the system sets it: 0 default, 11 hour-glass.
class MousePointer
{
public:
    enum { Default = 0, Hourglass = 11 };
    static void set(int pointer);
    static int current();
};

#pragma once

#include <QFont>
#include <QString>

// The fonts the report designs name (Arial, Times New Roman, Courier New and
// their like) are not installed on a Linux desktop. Each design family is
// drawn with its installed metric-compatible counterpart (the Liberation
// fonts), so a text takes the room the design gave it; a family without
// counterpart is passed on as named and the font system picks its fallback.
class ReportFonts
{
public:
    // The installed family a design's family is drawn with.
    static QString family(const QString &designFamily);

    // The font for a design's family and size, its size in pixels of the
    // page's unit (twips: one point is 20 twips).
    static QFont font(const QString &designFamily, qreal pointSize, bool bold, bool italic);

    // Draws every design family with `family` instead (empty: the mapping
    // above). For showing that a layout survives a font of other widths.
    static void setSubstitute(const QString &family);
    static QString substitute();

    // Changes whenever the substitute changes, so that cached fonts renew.
    static int generation();
};

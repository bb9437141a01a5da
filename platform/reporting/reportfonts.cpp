/*
 * Maps design font families to installed ones and builds QFonts measured in twips. A process-wide
 * substitute family, when it is not empty, overrides the mapping. Each call that sets it
 * increments a generation counter, which controls compare against to drop their cached fonts.
 */
#include "reportfonts.h"

#include <QHash>

namespace {

QString &substituteFamily()
{
    static QString family;
    return family;
}

int &generationCounter()
{
    static int counter = 0;
    return counter;
}

} // namespace

QString ReportFonts::family(const QString &designFamily)
{
    if (!substituteFamily().isEmpty())
        return substituteFamily();
    // Metric-compatible counterparts of the common Windows families.
    static const QHash<QString, QString> counterparts{
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("ms serif"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
    };
    // The lookup ignores case and surrounding blanks, so " Times New Roman" gives "Liberation
    // Serif". An unknown family comes back exactly as passed, untrimmed.
    return counterparts.value(designFamily.trimmed().toLower(), designFamily);
}

QFont ReportFonts::font(const QString &designFamily, qreal pointSize, bool bold, bool italic)
{
    QFont font;
    // Font matching tries the counterpart first and keeps the design family as the next choice.
    font.setFamilies({family(designFamily), designFamily});
    // Size in pixels of twips: 10 points gives 200, and 0.01 points rounds to 0 and is raised to 1
    // so the pixel size stays valid.
    font.setPixelSize(qMax(1, qRound(pointSize * 20)));
    font.setBold(bold);
    font.setItalic(italic);
    // Glyphs at their design widths: hinting would fit them to a pixel grid
    // of twips and change the widths the layout measured.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void ReportFonts::setSubstitute(const QString &family)
{
    substituteFamily() = family;
    // Incremented on every call, even when the family does not change, so every cached font is
    // rebuilt.
    ++generationCounter();
}

QString ReportFonts::substitute()
{
    return substituteFamily();
}

int ReportFonts::generation()
{
    return generationCounter();
}

#pragma once

#include <QWidget>

class FormDesigner;

// The alignment palette: lines up the selected components of the form being
// designed (edges, centres, equal spacing, centred in the window). Each
// alignment is one step on the form's undo stack.
class AlignPalette : public QWidget
{
    Q_OBJECT
public:
    enum Alignment {
        LeftEdges,
        HorizontalCentres,
        RightEdges,
        SpaceHorizontally,
        CentreInWindowHorizontally,
        Tops,
        VerticalCentres,
        Bottoms,
        SpaceVertically,
        CentreInWindowVertically
    };
    Q_ENUM(Alignment)

    explicit AlignPalette(QWidget *parent = nullptr);

    // Aligns the designer's selection; false when nothing moved.
    static bool align(FormDesigner *designer, Alignment alignment);
};

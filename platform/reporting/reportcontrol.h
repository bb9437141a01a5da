/*
 * Declares the base of every report control: kind, visibility, geometry in twips relative to the
 * section, design font, colours, alignment and word wrap. Geometry is reachable both as one QRect
 * and as separate left, top, width and height properties for script access through the meta-object
 * system. The font is kept as plain design settings. The mutable cache fields let the const
 * drawingFont build a QFont once and reuse it until setFont or a new ReportFonts generation
 * invalidates it.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QRect>
#include <QString>

class ReportSection;

// Something placed in a section: its name (the object name), its place in
// twips relative to the section, its font and colours.
class ReportControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ objectName)
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible)
    Q_PROPERTY(int left READ left WRITE setLeft)
    Q_PROPERTY(int top READ top WRITE setTop)
    Q_PROPERTY(int width READ width WRITE setWidth)
    Q_PROPERTY(int height READ height WRITE setHeight)

public:
    enum Kind { LabelKind, FieldKind, LineKind, ChartKind, DataKind };

    ReportControl(Kind kind, const QString &name, ReportSection *section);

    Kind kind() const { return m_kind; }
    ReportSection *section() const;

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    QRect geometry() const { return m_geometry; }
    void setGeometry(const QRect &twips) { m_geometry = twips; }
    int left() const { return m_geometry.left(); }
    // moveLeft keeps the width, so writing left moves the control instead of resizing it; moveTop
    // does the same vertically.
    void setLeft(int v) { m_geometry.moveLeft(v); }
    int top() const { return m_geometry.top(); }
    void setTop(int v) { m_geometry.moveTop(v); }
    int width() const { return m_geometry.width(); }
    // setWidth and setHeight keep the left and top edges fixed and move the right or bottom edge.
    void setWidth(int v) { m_geometry.setWidth(v); }
    int height() const { return m_geometry.height(); }
    void setHeight(int v) { m_geometry.setHeight(v); }

    // Font in points; drawn in twips (one point is 20 twips).
    QString fontFamily() const { return m_fontFamily; }
    qreal fontPointSize() const { return m_fontPointSize; }
    bool fontBold() const { return m_fontBold; }
    bool fontItalic() const { return m_fontItalic; }
    void setFont(const QString &family, qreal pointSize, bool bold = false, bool italic = false);
    // The font to draw with in page coordinates of twips: the design's family
    // mapped to its installed counterpart (ReportFonts).
    const QFont &drawingFont() const;

    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor &color) { m_foreColor = color; }
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &color) { m_backColor = color; }

    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on) { m_wordWrap = on; }

private:
    Kind m_kind;
    QRect m_geometry;
    QString m_fontFamily = QStringLiteral("Arial");
    qreal m_fontPointSize = 10;
    bool m_fontBold = false;
    bool m_fontItalic = false;
    // Filled by drawingFont, which is const, hence mutable. m_fontGeneration records
    // ReportFonts::generation() at build time; any difference later forces a rebuild.
    mutable QFont m_drawingFont;
    mutable bool m_fontValid = false;
    mutable int m_fontGeneration = 0;
    QColor m_foreColor = Qt::black;
    // Left as a default, invalid QColor until code sets one.
    QColor m_backColor;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    bool m_visible = true;
    bool m_wordWrap = false;
};

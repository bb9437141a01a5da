#pragma once

#include <QDesignerWidgetBoxInterface>
#include <QPoint>
#include <QPointer>
#include <QTabWidget>

class QToolButton;

// The component palette as a strip: one tab per page, the page's components
// as a row of buttons (the class's picture or short name; its full name as
// the hint). Dragging a button onto
// the form drops the component where it lands; clicking one drops it in the
// middle of the form being designed. Shown when the palette is docked where
// it has little height.
class PaletteBar : public QTabWidget
{
    Q_OBJECT
public:
    explicit PaletteBar(QWidget *parent = nullptr);

    void setCategories(const QList<QDesignerWidgetBoxInterface::Category> &categories);
    QStringList pages() const;
    // The button of a class on the current page or any other (null when none).
    QToolButton *button(const QString &className) const;

    // A strip this high or lower shows the bar rather than the page tree.
    static constexpr int MaximumHeight = 120;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPoint m_pressAt;
};

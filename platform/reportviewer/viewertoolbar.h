#pragma once

#include <QObject>

class ViewerToolCollection;

// The viewer's tool bar object; it hands out the one collection of its tools.
class ViewerToolBar : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *Tools READ toolsObject)

public:
    explicit ViewerToolBar(QObject *parent = nullptr);

    ViewerToolCollection *tools() const { return m_tools; }
    QObject *toolsObject() const;

private:
    ViewerToolCollection *m_tools;
};

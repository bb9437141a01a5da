/*
 * The bar creates its one tool collection as its child, so the collection lives as long as the
 * bar.
 */
#include "viewertoolbar.h"

#include "viewertoolcollection.h"

ViewerToolBar::ViewerToolBar(QObject *parent) : QObject(parent), m_tools(new ViewerToolCollection(this)) {}

QObject *ViewerToolBar::toolsObject() const
{
    return m_tools;
}

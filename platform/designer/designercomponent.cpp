/*
 * Copies each property it declares onto any designer object with a writable property of the same
 * name, leaving the designer's other properties untouched.
 */
#include "designercomponent.h"

#include <QMetaProperty>

DesignerComponent::DesignerComponent(QObject *parent)
    : QObject(parent)
{
}

void DesignerComponent::applyTo(QObject *designer) const
{
    if (!designer)
        return;
    const QMetaObject *mine = &DesignerComponent::staticMetaObject;
    const QMetaObject *theirs = designer->metaObject();
    // propertyOffset skips the properties inherited from QObject.
    for (int i = mine->propertyOffset(); i < mine->propertyCount(); ++i) {
        const QMetaProperty p = mine->property(i);
        const int j = theirs->indexOfProperty(p.name());
        if (j >= 0 && theirs->property(j).isWritable())
            theirs->property(j).write(designer, p.read(this));
    }
}

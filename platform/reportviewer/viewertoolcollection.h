#pragma once

#include "viewertool.h"

#include <QList>
#include <QObject>

// The tools of the viewer's tool bar, in the order they appear. Added tools
// go to the end in the order added.
class ViewerToolCollection : public QObject
{
    Q_OBJECT

public:
    explicit ViewerToolCollection(QObject *parent = nullptr);

    // The tool at a 0-based index, nullptr outside the collection.
    Q_INVOKABLE ViewerTool *Item(int index) const;
    Q_INVOKABLE int Count() const { return int(m_tools.size()); }
    // Appends a tool with that caption (an empty caption is allowed).
    Q_INVOKABLE ViewerTool *Add(const QString &caption);

    // Appends one of the viewer's own tools.
    ViewerTool *addCommand(const QString &caption, ViewerTool::Command command);
    ViewerTool *addSeparator();
    // The first tool with that command, nullptr when there is none.
    ViewerTool *toolFor(ViewerTool::Command command) const;
    const QList<ViewerTool *> &tools() const { return m_tools; }

signals:
    // A tool was added or one of the tools changed.
    void changed();

private:
    ViewerTool *append(ViewerTool *tool);

    QList<ViewerTool *> m_tools;
};

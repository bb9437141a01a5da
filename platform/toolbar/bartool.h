#pragma once

#include <QObject>
#include <QString>

class QAction;

// One tool of an ActiveBar: an id, a name, a caption, a check mark, and
// whether it is shown and can be chosen. A tool may stand in several bands;
// a tool with a sub band opens that band as its menu.
class BarTool : public QObject
{
    Q_OBJECT

public:
    BarTool(qint32 id, const QString &name, QObject *parent = nullptr);
    ~BarTool() override;

    qint32 id() const { return m_id; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool checked() const { return m_checked; }
    void setChecked(bool checked);
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // The band this tool opens as a menu; empty for a command.
    QString subBand() const { return m_subBand; }
    void setSubBand(const QString &band) { m_subBand = band; }

    // The action that stands for the tool in menus.
    QAction *action() const { return m_action; }

signals:
    void chosen(BarTool *tool);

private:
    qint32 m_id;
    QString m_name;
    QString m_caption;
    QString m_subBand;
    bool m_checked = false;
    bool m_visible = true;
    bool m_enabled = true;
    QAction *m_action;
};

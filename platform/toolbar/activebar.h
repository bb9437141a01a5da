#pragma once

#include <QList>
#include <QMenuBar>
#include <QString>
#include <memory>
#include <vector>

class BarBand;
class BarTool;

// Menu bar with named bands of tools. The band named as the menu band is the
// menu bar itself: each of its tools opens the band named by the tool's sub
// band. Every other band is a drop-down menu. Changes to bands and tools show
// once recalcLayout() and refresh() have run.
class ActiveBar : public QMenuBar
{
    Q_OBJECT

public:
    explicit ActiveBar(QWidget *parent = nullptr);
    ~ActiveBar() override;

    // The bar's tools collection.
    BarTool *addTool(qint32 id, const QString &name);
    const QList<BarTool *> &tools() const { return m_tools; }
    // A tool by its name, else by the text of its id ("6"); nullptr when none.
    BarTool *tool(const QString &key) const;

    BarBand *addBand(const QString &name);
    // nullptr when there is no band of that name.
    BarBand *band(const QString &name) const;
    QList<BarBand *> bands() const;

    // The band that forms the menu bar.
    void setMenuBand(const QString &name) { m_menuBand = name; }
    QString menuBand() const { return m_menuBand; }

    // The two update operations: the first rebuilds the menus from the bands
    // (and drops the tools that no band holds), the second brings them on
    // screen.
    void recalcLayout();
    void refresh();

signals:
    void toolClick(BarTool *tool);

private:
    QList<BarTool *> m_tools;
    std::vector<std::unique_ptr<BarBand>> m_bands;
    QString m_menuBand = QStringLiteral("MainMenu");
};

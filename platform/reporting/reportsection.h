#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

class ReportChart;
class ReportControl;
class ReportDataControl;
class ReportField;
class ReportLabel;
class ReportLine;

// One band of a report. A hidden section prints nothing but still raises its
// events. A group header names its group field: a new group starts whenever
// that value changes from one row to the next.
class ReportSection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ objectName)
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible)
    Q_PROPERTY(int height READ height WRITE setHeight)
    Q_PROPERTY(QString dataField READ groupField WRITE setGroupField)
    Q_PROPERTY(bool canGrow READ canGrow WRITE setCanGrow)
    Q_PROPERTY(bool canShrink READ canShrink WRITE setCanShrink)

public:
    enum Kind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };
    Q_ENUM(Kind)

    ReportSection(Kind kind, const QString &name, QObject *report);

    Kind kind() const { return m_kind; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // Height in twips.
    int height() const { return m_height; }
    void setHeight(int twips) { m_height = twips; }

    // Print options. A section that can grow is made as tall as its
    // word-wrapping controls need for their text; one that can shrink prints
    // no taller than its visible content (nothing at all when every label and
    // field in it is hidden or empty).
    bool canGrow() const { return m_canGrow; }
    void setCanGrow(bool on) { m_canGrow = on; }
    bool canShrink() const { return m_canShrink; }
    void setCanShrink(bool on) { m_canShrink = on; }

    // Group headers: the column (or the name of a field bound to a column)
    // whose value groups the rows.
    QString groupField() const { return m_groupField; }
    void setGroupField(const QString &field) { m_groupField = field; }

    // Group headers and footers: the other section of the pair.
    ReportSection *partner() const { return m_partner; }
    void setPartner(ReportSection *partner) { m_partner = partner; }

    ReportLabel *addLabel(const QString &name, const QRect &twips, const QString &caption = {});
    ReportField *addField(const QString &name, const QRect &twips, const QString &dataField = {});
    ReportLine *addLine(const QString &name, const QRect &twips);
    ReportChart *addChart(const QString &name, const QRect &twips);
    ReportDataControl *addDataControl(const QString &name);

    const QList<ReportControl *> &controls() const { return m_controls; }
    Q_INVOKABLE QObject *control(const QString &name) const;

signals:
    void Format();
    void BeforePrint();
    void AfterPrint();

private:
    template <typename T>
    T *adopt(T *control, const QRect &twips);

    Kind m_kind;
    QList<ReportControl *> m_controls;
    ReportSection *m_partner = nullptr;
    QString m_groupField;
    int m_height = 0;
    bool m_visible = true;
    bool m_canGrow = false;
    bool m_canShrink = false;
};

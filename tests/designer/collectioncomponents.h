#pragma once

#include "designcollection.h"

#include <QObject>
#include <QStringList>

// One item of the test collection: every kind of value an item may hold.
class TTestColumn : public QObject
{
    Q_OBJECT
public:
    enum Align { alLeft, alCentre, alRight };
    Q_ENUM(Align)

private:
    Q_PROPERTY(QString Name MEMBER m_name)
    Q_PROPERTY(QString Caption MEMBER m_caption)
    Q_PROPERTY(bool Visible MEMBER m_visible)
    Q_PROPERTY(int Width MEMBER m_width)
    Q_PROPERTY(Align Alignment MEMBER m_align)
    Q_PROPERTY(QStringList Choices MEMBER m_choices)

public:
    Q_INVOKABLE explicit TTestColumn(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

private:
    QString m_name;
    QString m_caption;
    bool m_visible = true;
    int m_width = 0;
    Align m_align = alLeft;
    QStringList m_choices;
};

class TTestColumns : public DesignCollection
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TTestColumns(QObject *parent = nullptr)
        : DesignCollection(parent)
    {
    }

protected:
    QObject *createItem() override { return new TTestColumn(this); }
};

// A non-visual component with plain properties and a collection.
class TTestGridSettings : public QObject
{
    Q_OBJECT
public:
    enum TTestMode { tmBrowse, tmEdit, tmLocked };
    Q_ENUM(TTestMode)

private:
    Q_PROPERTY(QString Title MEMBER m_title)
    Q_PROPERTY(int Limit MEMBER m_limit)
    Q_PROPERTY(TTestColumns *Columns READ columns WRITE setColumns)
    Q_PROPERTY(TTestMode Mode MEMBER m_mode)

public:
    Q_INVOKABLE explicit TTestGridSettings(QObject *parent = nullptr)
        : QObject(parent)
        , m_columns(new TTestColumns(this))
    {
    }
    TTestColumns *columns() const { return m_columns; }
    void setColumns(TTestColumns *columns) { m_columns->assign(*columns); }

private:
    QString m_title = QStringLiteral("Untitled");
    int m_limit = 10;
    TTestColumns *m_columns;
    TTestMode m_mode = tmEdit;
};

#pragma once

#include "tdatasource.h"
#include <QObject>
#include <QPointer>
#include <QString>

class QDialog;

// The locate dialog: the user types a value, picks a field and how the
// value must match, and finds the first or the next row that matches; the
// data set moves to it and the dialog closes with OK.
class TwwLocateDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(MatchType MatchType READ matchType WRITE setMatchType)
    Q_PROPERTY(bool CaseSensitive READ caseSensitive WRITE setCaseSensitive)
    Q_PROPERTY(SortFields SortFields READ sortFields WRITE setSortFields)
    Q_PROPERTY(DefaultButton DefaultButton READ defaultButton WRITE setDefaultButton)
    Q_PROPERTY(FieldSelection FieldSelection READ fieldSelection WRITE setFieldSelection)
    Q_PROPERTY(bool ShowMessages READ showMessages WRITE setShowMessages)
    Q_PROPERTY(QString SearchField READ searchField WRITE setSearchField)
    Q_PROPERTY(QString FieldValue READ fieldValue WRITE setFieldValue)

public:
    enum MatchType { mtExactMatch, mtPartialMatchStart, mtPartialMatchAny };
    Q_ENUM(MatchType)
    enum SortFields { fsSortByFieldNo, fsSortByFieldName };
    Q_ENUM(SortFields)
    enum DefaultButton { dbFindFirst, dbFindNext };
    Q_ENUM(DefaultButton)
    enum FieldSelection { fsAllFields, fsVisibleFields };
    Q_ENUM(FieldSelection)

    explicit TwwLocateDialog(QObject *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    TDataSource *dataSource() const { return m_source; }
    void setDataSource(TDataSource *source) { m_source = source; }
    MatchType matchType() const { return m_matchType; }
    void setMatchType(MatchType type) { m_matchType = type; }
    bool caseSensitive() const { return m_caseSensitive; }
    void setCaseSensitive(bool on) { m_caseSensitive = on; }
    SortFields sortFields() const { return m_sortFields; }
    void setSortFields(SortFields sort) { m_sortFields = sort; }
    DefaultButton defaultButton() const { return m_defaultButton; }
    void setDefaultButton(DefaultButton button) { m_defaultButton = button; }
    FieldSelection fieldSelection() const { return m_fieldSelection; }
    void setFieldSelection(FieldSelection selection) { m_fieldSelection = selection; }
    bool showMessages() const { return m_showMessages; }
    void setShowMessages(bool on) { m_showMessages = on; }
    QString searchField() const { return m_searchField; }
    void setSearchField(const QString &name) { m_searchField = name; }
    QString fieldValue() const { return m_fieldValue; }
    void setFieldValue(const QString &value) { m_fieldValue = value; }

    // The field names offered, in the order shown.
    QStringList fieldNames() const;
    // Runs the dialog; true when a row was found and the dialog closed with OK.
    bool execute();
    // The searches of the two buttons, with the settings as they are: the
    // data set moves to the row found; false (and the message, when shown)
    // when there is none.
    bool findFirst();
    bool findNext();

    static QString notFoundMessage() { return QStringLiteral("Search value not found."); }
    static QString noMoreMessage() { return QStringLiteral("No more matching records found."); }

signals:
    // The dialog window, built and filled, before it is shown.
    void initDialog(QDialog *dialog);

private:
    bool find(bool fromStart);
    bool matches(const QString &text) const;

    QPointer<TDataSource> m_source;
    QString m_caption = QStringLiteral("Locate Field Value");
    QString m_searchField;
    QString m_fieldValue;
    MatchType m_matchType = mtPartialMatchStart;
    SortFields m_sortFields = fsSortByFieldName;
    DefaultButton m_defaultButton = dbFindFirst;
    FieldSelection m_fieldSelection = fsAllFields;
    bool m_caseSensitive = false;
    bool m_showMessages = true;
};
